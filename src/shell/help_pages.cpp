// The help tables: topic names, one-line descriptions and the pages. Command pages put a label
// right-aligned in 12 columns and a blank before the text, and indent continuation lines by 13.
#include <cstddef>
#include <span>

#include "shell/helpid.h"

namespace sh {

// Row order is the key that ties the help tables together: row r here, row r of help_small_detail
// and row r of pages are one topic, and its topic number is r + 1, since help() reads row id - 1.
// Inserting a name in the middle therefore shifts the number of every later topic. The empty last
// name is needed too: help_lookup falls through to it when no other name matches.
const char help_topic[HELP_ROWS][HELP_TOPIC_SIZE] = {
    "About Tarnbeck", "Tarnbeck Clip Functions", "Activate", "Cd/Chdir", "Close", "Cls",
    "Copy", "Date", "Del", "Dir", "Dosver", "Exit", "Help", "Listclip", "Mem/Memory",
    "Md/Mkdir", "Ren/Rename", "Rd/Rmdir", "Shutdown", "Switch", "Tasks", "Time", "Type", "Up",
    "Ver", "Vol", "Winver", "",
};

// Parallel to help_topic, so the two must be edited together. do_help prints each pair as the name
// padded to 20 columns, a tab and this text; a longer name, such as the 23 characters of "Tarnbeck
// Clip Functions", pushes its description further right. The empty last entry gives a line of
// blanks, and for a blank line help_lookup returns 0.
const char help_small_detail[HELP_ROWS][HELP_SMALL_SIZE] = {
    "About Tarnbeck 2.0",
    "Special Tarnbeck Clipboard functions.",
    "Activate a running task.",
    "Change the current directory.",
    "Close one or all of the special clipboards",
    "Clear the Tarnbeck screen & buffer.",
    "Copy files.",
    "Display/Change system date.",
    "Delete files.",
    "Display information about files & subdirectories.",
    "Display the current MS-DOS version number.",
    "Exit Tarnbeck 2.0",
    "Display this help screen.",
    "List the clipboard names that are active.",
    "Display system memory.",
    "Make a new subdirectory.",
    "Rename one or more files.",
    "Remove a subdirectory.",
    "Terminate MS-Windows and returns to MS-DOS.",
    "Switch to one of the special clipboards activated.",
    "Display the names of currently running tasks.",
    "Display/Change system time.",
    "Display the contents of a file.",
    "Change current directory to the parrent directory.",
    "Display the current Tarnbeck version number.",
    "Display the volume label.",
    "Display the current MS-Windows version number.",
    "",
};

namespace {

using Lines = std::span<const char* const>;

// Fills 40 lines, the limit that pages_fit allows, so a line can be added only when another goes.
// A blank line in a page is written "\n", because an empty string would read as the end of the
// page. Every line brings its own newline, as print_page adds none.
constexpr const char* about_page[] = {
    "Tarnbeck 2.0\n",
    "\n",
    "Tarnbeck is a command interpreter that lives in a\n",
    "scrolling text window. Type a command after the\n",
    "prompt, which shows the current directory, and\n",
    "press Enter. A line that is no built-in command is\n",
    "started as a program.\n",
    "\n",
    "A program gets its line as typed, in UTF-8. A line\n",
    "with | < > >> 2> && || ; or & outside double quotes\n",
    "runs in the host's shell (/bin/sh) in the current\n",
    "directory, in one window; there />n is a word, not\n",
    "a redirection, and a program here is named ./name.\n",
    "\n",
    "       Files: dir, copy, del, ren, type\n",
    " Directories: cd, up, md, rd, vol, a drive and :\n",
    "       Clock: date, time\n",
    "      System: mem, dosver, winver, ver, shutdown\n",
    "     Windows: tasks, ACTIVATE, listclip, switch,\n",
    "             close, cls, help, exit\n",
    "\n",
    "Add /? to most commands to see their page here.\n",
    "End a command with />n to send its output to\n",
    "clipboard window n. Double-click a line of a\n",
    "listing to start that program, enter that\n",
    "directory or bring that window to the top.\n",
    "\n",
    "Keys of the prompt: F1 copies the next character\n",
    "of the previous line, F3 the rest of it. F8 puts\n",
    "in an earlier line that begins with what is typed,\n",
    "one further back at each press; F7 lists them in\n",
    "the window Tarnbeck History, where a double-click\n",
    "runs a line. Ctrl+C (or Ctrl+Break) stops a\n",
    "running command, and drops the line being typed.\n",
    "Up, Down, Home, End, PgUp and PgDn scroll.\n",
    "\n",
    "Every window of Tarnbeck, with its scrolling text\n",
    "buffer, keyboard input and File menu, comes from\n",
    "WINIO, the small console-window library on which\n",
    "Tarnbeck is built: our thanks go to it.\n",
};

// Besides being a topic of its own, this page is what do_command shows when "/>" has no digit
// after it; it then returns before any window is opened or command run. The rules given here
// mirror find_redirection, which looks only at the third character of the word: "/>12" gives num 1
// and the 2 is not read. Words after it go because do_command sets arg_num to the index of the
// "/>" word.
constexpr const char* clip_page[] = {
    "Tarnbeck 2.0's commands support a special clipboard.\n",
    "If you add />n to the end of a command the output\n",
    "goes to clipboard window n (n is a digit from 0 to\n",
    "9) instead of the Tarnbeck window. The window is\n",
    "made the first time it is used and is cleared each\n",
    "time a command sends its output to it. Its title is\n",
    "Tarnbeck Clipboard n and the command word in\n",
    "brackets, for example Tarnbeck Clipboard 1 (dir).\n",
    "\n",
    "Words after />n are dropped, and only the first\n",
    "digit counts: dir />12 writes to window 1. Without\n",
    "a digit (/> or />x) this page is shown and the\n",
    "command is not carried out.\n",
    "\n",
    "A line of a clipboard window can be double-clicked\n",
    "like a line of the Tarnbeck window: a program is\n",
    "started, a directory is entered, a window title\n",
    "brings that window to the top. Clipboard windows\n",
    "stay open after exit.\n",
    "\n",
    "Example: dir /w />1\n",
    "         type readme.txt />2\n",
    "         tasks />3\n",
    "\n",
    "See also : listclip & switch\n",
};

// The note about capitals follows from find_row, which compares ACTIVATE with the word as typed,
// ahead of the table that is matched against cmd. As that table has no ACTIVATE row, "activate"
// finds no handler and do_command tries it as a program.
constexpr const char* activate_page[] = {
    "   Comments: This command brings a running task to\n",
    "             the top of the screen.\n",
    "     Syntax: ACTIVATE [task name]\n",
    "Description: [task name] is the title of the task's\n",
    "             window, exactly as the tasks command\n",
    "             lists it, blanks included. A window\n",
    "             that is minimized is restored. If no\n",
    "             window has that title the message\n",
    "             Invalid Window. is shown.\n",
    "      *Note: Type the command word in capitals:\n",
    "             activate in small letters is taken\n",
    "             as the name of a program.\n",
    "    Example: ACTIVATE Clock\n",
    "             ACTIVATE Tarnbeck Clipboard 1 (dir)\n",
};

// Also shown for a bare "cd", since its dispatch row asks for any_or_none. The drive sentence
// reflects the order of steps in do_cd: drive_prefix makes the drive current first and dos::chdir
// runs afterwards, so when the directory is refused the drive change has already happened and is
// not undone.
constexpr const char* cd_page[] = {
    "   Comments: This command changes the current\n",
    "             directory, and the current drive\n",
    "             when a drive is given.\n",
    "     Syntax: CD [dir-name]\n",
    "Description: [dir-name] is the directory to change\n",
    "             to, with an optional drive letter in\n",
    "             front (a:\\sub). A directory that does\n",
    "             not exist is not entered, but a drive\n",
    "             given with it still becomes current.\n",
    "             Without a dir-name this page is shown.\n",
    "      *Note: CHDIR is the same command. cd\\ and\n",
    "             cd.. need no blank after cd.\n",
    "    Example: cd \\windows\\system\n",
    "             cd ..\n",
    "             cd a:\n",
};

// A bare "close" is no request for this page: its dispatch row has any_word, so without a "/?" the
// handler runs. That is why the text has to say which clipboard is meant when no number is given.
// The same holds for switch.
constexpr const char* close_page[] = {
    "   Comments: This command closes one or all of the\n",
    "             special clipboard windows.\n",
    "     Syntax: close [/ALL] [n]\n",
    "Description: [n] is the number (0 to 9) of the\n",
    "             clipboard window to close; without\n",
    "             it clipboard 0 is closed.\n",
    "             [/ALL] closes every clipboard window.\n",
    "             A clipboard that is not open is left\n",
    "             alone.\n",
    "    Example: close 3\n",
    "             close /ALL\n",
};

// The per cent sign in "100% full" needs no doubling, because print_page hands each line to printf
// as the argument of "%s" and not as the format. The dispatch row of cls has first_word, so this
// page answers "/?" only as the first word, but also any first word that begins with '?'.
constexpr const char* cls_page[] = {
    "   Comments: This command clears the Tarnbeck\n",
    "             window and empties its buffer.\n",
    "     Syntax: cls\n",
    "Description: The text of the window is thrown\n",
    "             away: use File, Save Buffer first to\n",
    "             keep a copy. A window holds a limited\n",
    "             amount of text: when its buffer is\n",
    "             100% full the oldest lines go.\n",
    "      *Note: With />n the clipboard window n is\n",
    "             cleared instead.\n",
    "    Example: cls\n",
};

// The dispatch table holds topic 0 and HelpAsk::none for copy, so do_builtin does not bring up
// this page; the command shows it itself on meeting "/?" among its switches. The syntax line takes
// 54 of the 55 characters, newline included, which leaves room for one more.
constexpr const char* copy_page[] = {
    "   Comments: This command copies one or more\n",
    "             files.\n",
    "     Syntax: copy [src-file] [dest-file] [/Q][/R][/P]\n",
    "Description: [src-file] is the file to copy; with *\n",
    "             and ? every file that matches is\n",
    "             copied. A directory copies all of its\n",
    "             files.\n",
    "             [dest-file] is a directory, a file\n",
    "             name or a pattern such as *.bak;\n",
    "             without it the files are copied to\n",
    "             the current directory.\n",
    "             /Q  Does not list the copied files.\n",
    "             /R  Asks before it overwrites a file.\n",
    "             /P  Asks before each file: y copies,\n",
    "                 n skips, s stops.\n",
    "      *Note: Hidden and system files are not\n",
    "             copied.\n",
    "    Example: copy a.txt b:\\\n",
    "             copy *.txt *.bak /R\n",
    "             copy c:\\dos\\*.exe\n",
};

// The sentence about being asked for the date relies on the any_word setting in the dispatch
// table: a bare "date" goes to the handler. With any_or_none it would show this page in place of
// the question. The time page relies on the same setting.
constexpr const char* date_page[] = {
    "   Comments: You can use this command to view and\n",
    "             optionally change the system date.\n",
    "     Syntax: date [mm-dd-yy]\n",
    "Description: [mm-dd-yy] is the new date you want the\n",
    "             program to change to. If you don't enter\n",
    "             the date with the command, the program\n",
    "             asks you for it.\n",
    "             [yy] is 80 to 99 (1980 to 1999), or\n",
    "             a year of four digits, 1980 to 2099.\n",
    "    Example: date\n",
    "             date 4-23-93    > Both notations\n",
    "             date 12/2/1992  > are correct.\n",
};

// Three command words lead to this topic through two dispatch rows: DEL with its alias DELETE, and
// ERASE in a row of its own, both running do_del. Like copy, they have no topic in the table and
// answer "/?" from within the handler.
constexpr const char* del_page[] = {
    "   Comments: This command erases one or more\n",
    "             files.\n",
    "     Syntax: del [file-name] [/Q] [/Y] [/P]\n",
    "Description: [file-name] is the file to erase; with\n",
    "             * and ? every file that matches is\n",
    "             erased. A directory erases all of its\n",
    "             files. *.* is confirmed first.\n",
    "             /Q  Does not list the erased files.\n",
    "             /Y  Erases *.* without asking first;\n",
    "                 with /P no file is asked either.\n",
    "             /P  Asks before each file: y erases,\n",
    "                 n skips, s stops.\n",
    "      *Note: DELETE and ERASE are the same command.\n",
    "             Hidden and system files are not\n",
    "             erased. A read-only file stops the\n",
    "             command.\n",
    "    Example: del *.bak\n",
    "             del *.* /Y\n",
};

// The longest page: exactly 40 lines.
constexpr const char* dir_page[] = {
    "   Comments: This command displays information about\n",
    "             the files and subdirectories of a\n",
    "             directory.\n",
    "     Syntax: dir [path] [/n] [/W] [/C] [/T] [/Arashd-]\n",
    "Description: [path] is the directory or the files to\n",
    "             list, with an optional drive; without\n",
    "             it the current directory is listed.\n",
    "             A path without a dot names a\n",
    "             directory; a path with a dot is a file\n",
    "             mask such as *.txt.\n",
    "             /n  Lists n names per row (n: 1 to 9).\n",
    "             /W  Wide list: four names per row.\n",
    "             /C  Shows the names in capitals.\n",
    "             /T  Shows the attributes in place of\n",
    "                 date and time: A archive, R\n",
    "                 read-only, H hidden, S system.\n",
    "             /A  Lists only the entries with one of\n",
    "                 the attributes that follow:\n",
    "                 /AR read-only   /AH hidden\n",
    "                 /AS system      /AD directory\n",
    "                 /AA archive     /AL all of them\n",
    "                 /A- and a letter: the other four,\n",
    "                 so /A-D lists entries with R, H, S\n",
    "                 or A, directories among them.\n",
    "             Several /A switches add up, while /AL\n",
    "             and /A- start again. Without /A the\n",
    "             read-only, directory and archive\n",
    "             entries are listed.\n",
    "      *Note: /T overrides /W and /n. The list ends\n",
    "             with the number of entries, their\n",
    "             total size and the free space of the\n",
    "             current drive. Double-click a line to\n",
    "             start that program or to enter that\n",
    "             directory.\n",
    "    Example: dir\n",
    "             dir *.exe /W    > wide list\n",
    "             dir c:\\windows /T\n",
    "             dir /AH /AS     > hidden or system\n",
    "             dir sub /3 /C   > three names a row,\n",
    "                             > in capitals\n",
};

constexpr const char* dosver_page[] = {
    "   Comments: This command displays the version\n",
    "             number of MS-DOS.\n",
    "     Syntax: dosver\n",
    "Description: The version is shown as its major and\n",
    "             minor number, for example\n",
    "             MS-DOS Version 6.20.\n",
    "    Example: dosver\n",
};

// do_command allows for what is described here. When exit is run with "/>n", the window it would
// go back to may be gone; it then leaves the clipboard window current and makes it hwnd_sh as
// well.
constexpr const char* exit_page[] = {
    "   Comments: This command ends Tarnbeck 2.0.\n",
    "     Syntax: exit\n",
    "Description: The Tarnbeck window and the help\n",
    "             windows are closed. Clipboard windows\n",
    "             stay open until you close them;\n",
    "             Tarnbeck ends when the last one is\n",
    "             closed.\n",
    "    Example: exit\n",
};

// Typing "help /?" does not lead here: the HELP row has HelpAsk::none and do_help ignores its
// words, so the topic list opens. The page is reached by double-clicking the Help line of that
// list, through helpclickfunc and help_lookup.
constexpr const char* help_page[] = {
    "   Comments: This command opens the help topics\n",
    "             window.\n",
    "     Syntax: help\n",
    "Description: The window lists every topic with a\n",
    "             one-line description. Double-click\n",
    "             a topic to see its page in the help\n",
    "             detail window.\n",
    "      *Note: Most commands show their own page\n",
    "             when given /? (dir /?).\n",
    "    Example: help\n",
};

constexpr const char* listclip_page[] = {
    "   Comments: This command lists the special\n",
    "             clipboard windows that are open.\n",
    "     Syntax: listclip\n",
    "Description: Each line is the title of one\n",
    "             clipboard window, in the order of\n",
    "             their numbers. Double-click a line\n",
    "             to bring that window to the top.\n",
    "    Example: listclip\n",
};

// MEM and MEMORY share one dispatch row, so both words show this page for "/?". In the topic list
// they are the single word "Mem/Memory", which help_lookup compares as a whole, slash included.
constexpr const char* mem_page[] = {
    "   Comments: This command displays the free\n",
    "             system memory.\n",
    "     Syntax: mem\n",
    "Description: It shows the free memory of the\n",
    "             global heap in bytes and the size of\n",
    "             its biggest free block. Where memory\n",
    "             is split at the EMS line, the free\n",
    "             memory under and over it is shown.\n",
    "      *Note: MEMORY is the same command.\n",
    "    Example: mem\n",
};

// MD and MKDIR are separate dispatch rows with the same handler and topic, so a change to how one
// asks for help must be made in both. As in do_cd, the drive is selected before the directory is
// made and stays selected when dos::mkdir fails.
constexpr const char* md_page[] = {
    "   Comments: This command makes a new\n",
    "             subdirectory.\n",
    "     Syntax: MD [dir-name]\n",
    "Description: [dir-name] is the directory to make,\n",
    "             with an optional drive letter in\n",
    "             front; that drive becomes the\n",
    "             current drive. Without a dir-name\n",
    "             this page is shown.\n",
    "      *Note: MKDIR is the same command.\n",
    "    Example: md games\n",
    "             md a:\\new\n",
};

// RENAME and REN are one dispatch row, again with HelpAsk::none, so "/?" is read in its place
// among the other switches: an unknown switch to its left is reported first.
constexpr const char* ren_page[] = {
    "   Comments: This command renames one or more\n",
    "             files.\n",
    "     Syntax: ren [old-name] [new-name]\n",
    "Description: [old-name] is the file to rename; with\n",
    "             * and ? every file that matches is\n",
    "             renamed.\n",
    "             [new-name] is the new name or a\n",
    "             pattern whose ? and * take the\n",
    "             letters of the old name. A new name\n",
    "             in another directory of the same\n",
    "             drive moves the file there; without\n",
    "             a directory it is in the current\n",
    "             directory.\n",
    "             /P  Asks before each file: y renames,\n",
    "                 n skips, s stops.\n",
    "             /Q  Does not list the renamed files.\n",
    "      *Note: RENAME is the same command. A name\n",
    "             that exists already is never\n",
    "             replaced.\n",
    "    Example: ren *.exe *.bat\n",
    "             ren report.txt x*\n",
    "             ren a.txt sub\n",
};

// A bare "rd" shows this page as well, by any_or_none. With a drive that cannot be selected do_rd
// differs from do_cd and do_md: it prints "Invalid drive" where those two show their help page.
constexpr const char* rd_page[] = {
    "   Comments: This command removes a\n",
    "             subdirectory.\n",
    "     Syntax: RD [dir-name]\n",
    "Description: [dir-name] is the directory to remove,\n",
    "             with an optional drive letter in\n",
    "             front; that drive becomes the\n",
    "             current drive. The directory must be\n",
    "             empty and not be a current directory.\n",
    "      *Note: RMDIR is the same command.\n",
    "    Example: rd games\n",
};

constexpr const char* shutdown_page[] = {
    "   Comments: This command ends MS-Windows and\n",
    "             returns to MS-DOS.\n",
    "     Syntax: shutdown\n",
    "Description: You are asked to confirm: press Y to\n",
    "             end MS-Windows, any other key to\n",
    "             cancel. If an application refuses\n",
    "             to end, MS-Windows keeps running.\n",
    "    Example: shutdown\n",
};

constexpr const char* switch_page[] = {
    "   Comments: This command brings one of the\n",
    "             special clipboard windows to the top.\n",
    "     Syntax: switch [n]\n",
    "Description: [n] is the number (0 to 9) of the\n",
    "             clipboard window; without it\n",
    "             clipboard 0 is used. A window that\n",
    "             is minimized is restored. A\n",
    "             clipboard that is not open is left\n",
    "             alone.\n",
    "    Example: switch 2\n",
};

constexpr const char* tasks_page[] = {
    "   Comments: This command displays the list of the\n",
    "             currently running tasks(programs).\n",
    "     Syntax: tasks\n",
    "Description: After the task list is displayed the user\n",
    "             can double-click on any task to activate\n",
    "             that task.\n",
    "    Example: tasks\n",
};

constexpr const char* time_page[] = {
    "   Comments: You can use this command to view and\n",
    "             optionally change the system time.\n",
    "     Syntax: time [hh:mm:ss]\n",
    "Description: [hh:mm:ss] is the new time you want\n",
    "             the program to change to, on the 24\n",
    "             hour clock. If you don't enter the\n",
    "             time with the command, the program\n",
    "             asks you for it. An empty answer\n",
    "             keeps the time.\n",
    "      *Note: Separate the numbers with colons.\n",
    "    Example: time\n",
    "             time 14:05:00\n",
};

constexpr const char* type_page[] = {
    "   Comments: This command displays the contents\n",
    "             of a file.\n",
    "     Syntax: type [file-name] [/L] [/Nnn] [/P]\n",
    "Description: [file-name] is the file to display.\n",
    "             /L   Numbers the lines.\n",
    "             /Nnn Breaks a line after nn+1\n",
    "                  columns; nn is 11 to 199, 200\n",
    "                  without /N.\n",
    "             /P   Stops after each page: press a\n",
    "                  key to go on, or S to stop.\n",
    "      *Note: Characters that cannot be shown\n",
    "             appear as blanks.\n",
    "    Example: type readme.txt\n",
    "             type readme.txt /L /N80 /P\n",
};

// do_up discards the result of dos::chdir and prints nothing, so a step that cannot be made passes
// without a message. Words after "up" are ignored unless one of them is exactly "/?".
constexpr const char* up_page[] = {
    "   Comments: This command changes the current\n",
    "             directory to the parent directory.\n",
    "     Syntax: up\n",
    "Description: It does what cd .. does. In a root\n",
    "             directory nothing changes.\n",
    "    Example: up\n",
};

// The version box of ver: each 59-character box line is split into two pieces, the first
// filling its 55-character slot and running on into the second.
constexpr const char* ver_page[] = {
    "Comments: This command displays:\n",
    "\n",
    "[]=====================================================",
    "==[]\n",
    "||Tarnbeck Version 2.0                                 ",
    "  ||\n",
    "[]=====================================================",
    "==[]\n",
    "\n",
};

// Only a first word with ':' as its second character picks a drive in do_vol. "vol a:" searches
// "a:*.*", while "vol abc" keeps the letter of the current drive, taken from dos::getdisk.
constexpr const char* vol_page[] = {
    "   Comments: This command displays the volume\n",
    "             label of a drive.\n",
    "     Syntax: vol [drive]\n",
    "Description: [drive] is a drive letter and a colon;\n",
    "             without it the current drive is\n",
    "             used.\n",
    "    Example: vol\n",
    "             vol a:\n",
};

constexpr const char* winver_page[] = {
    "   Comments: This command displays the version\n",
    "             number of MS-Windows.\n",
    "     Syntax: winver\n",
    "Description: The version is shown as its major and\n",
    "             minor number, for example\n",
    "             MS-Windows Version 3.10.\n",
    "    Example: winver\n",
};

// Must follow the order of help_topic, because only the position links a page to its name:
// print_page(row) takes the heading from one table and the lines from the other. The compiler does
// not notice two swapped entries. The empty span at the end belongs to the empty last topic and
// yields a row with no lines.
constexpr Lines pages[HELP_ROWS] = {
    about_page,    clip_page,   activate_page, cd_page,       close_page,    cls_page,
    copy_page,     date_page,   del_page,      dir_page,      dosver_page,   exit_page,
    help_page,     listclip_page, mem_page,    md_page,       ren_page,      rd_page,
    shutdown_page, switch_page, tasks_page,    time_page,     type_page,     up_page,
    ver_page,      vol_page,    winver_page,   Lines{},
};

// Written out because std::strlen is not constexpr in the standard, while pages_fit has to run
// inside a static_assert. The newline counts as a character, so "\n" has length 1 and passes the
// test for non-empty lines.
constexpr std::size_t length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Every page leaves at least one empty slot to end it, and every line is non-empty (an empty
// one would end the page early) and fits its slot.
constexpr bool pages_fit() {
  for (const Lines& page : pages) {
    // One slot is held back because readers find the end of a page by a slot whose first character
    // is NUL. With all slots filled, only their bound on the slot number would stop them.
    if (page.size() > HELP_PAGE_SLOTS - 1) return false;
    for (const char* line : page) {
      std::size_t n = length(line);
      // A line of exactly HELP_LINE_SIZE characters is accepted although it leaves no room for a
      // NUL. The syntax line of dir is such a case: 54 visible characters and the newline make 55.
      if (n == 0 || n > HELP_LINE_SIZE) return false;
    }
  }
  return true;
}
// Stands before build_detail because that function checks less: it would cut an over-long line
// without a word, losing its newline, and it does not compare the line number with
// HELP_PAGE_SLOTS. Here a bad page stops the build with a message that names the limits.
static_assert(pages_fit(), "a help page is over 40 lines or a line over 55 characters");

// The array is wrapped in a struct because a function cannot return a bare array, and build_detail
// has to return the finished table by value.
struct Detail {
  // Each slot has exactly HELP_LINE_SIZE characters and no extra one for a terminator. Code that
  // reads a slot must therefore stop at that size as well as at a NUL, and must not pass the slot
  // straight to "%s".
  char text[HELP_ROWS][HELP_PAGE_SLOTS][HELP_LINE_SIZE];
};

// Copies the pages, which vary in length, into the fixed grid that the other code indexes by row
// and line. Row and line numbers carry over unchanged: pages[3][0] becomes text[3][0].
constexpr Detail build_detail() {
  // The braces set every character to NUL, and the rest depends on it: the tail of a short line,
  // the slot after the last line of a page and the whole of an empty row are not written again
  // below.
  Detail d{};
  for (int r = 0; r < HELP_ROWS; ++r) {
    int l = 0;
    for (const char* line : pages[r]) {
      // Stops at the NUL or at the slot size, whichever comes first. For "\n" only character 0 is
      // written; for a line of 55 characters the size test ends the loop, and no NUL is stored.
      for (std::size_t k = 0; k < HELP_LINE_SIZE && line[k] != '\0'; ++k) d.text[r][l][k] = line[k];
      ++l;
    }
  }
  return d;
}

// Being constexpr, the table is computed while compiling, so no start-up code fills it and help
// can be shown without any call to prepare it.
constexpr Detail detail = build_detail();

// The tab counts as a blank because do_help puts one between the name and its description, and the
// clicked line comes back to help_lookup in that form.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Gives the table built above a name outside the unnamed namespace without copying it. The
// reference keeps all three dimensions in its type, so help_detail[row][line] is indexed like a
// plain array and sizeof still gives the full size.
const char (&help_detail)[HELP_ROWS][HELP_PAGE_SLOTS][HELP_LINE_SIZE] = detail.text;

// Counts filled slots up to the first one that starts with NUL, the same end that print_page looks
// for. Rows are 0-based here, unlike topic numbers; a row outside the table, or the empty last
// row, gives 0.
int help_page_length(int row) {
  if (row < 0 || row >= HELP_ROWS) return 0;
  int n = 0;
  while (n < HELP_PAGE_SLOTS && help_detail[row][n][0] != '\0') ++n;
  return n;
}

// Turns a clicked line into a topic number, row + 1, or 0 for a line with no word. Only the first
// word counts: "Cd/Chdir", blanks and a description give an 8-character word, rows 0 to 2 do not
// match, row 3 does, and the result is 4, for which helpclickfunc prints row 3. The line must not
// be null; helpclickfunc passes an empty string in that case.
int help_lookup(const char* line) {
  while (is_blank(*line)) ++line;
  std::size_t word_len = 0;
  while (line[word_len] != '\0' && !is_blank(line[word_len])) ++word_len;
  // Needed before the search, because the empty last topic would match an empty word too. With 0
  // the caller prints no heading at all.
  if (word_len == 0) return 0;

  // The first row that matches wins, so the order of the names matters as soon as one name's first
  // word occurs inside another's.
  for (int r = 0; r < HELP_ROWS; ++r) {
    const char* topic = help_topic[r];
    std::size_t topic_len = 0;
    // Only the first word of the name is compared: "About" stands for "About Tarnbeck" and
    // "Tarnbeck" for the clipboard topic. Two topics that begin with the same word could not be
    // told apart, and the later one would be out of reach.
    while (topic_len < HELP_TOPIC_SIZE && topic[topic_len] != '\0' && !is_blank(topic[topic_len]))
      ++topic_len;
    // Tries the name at each position of the clicked word, so "(Copy)" matches Copy at position 1.
    // The test is written as a sum because the values are unsigned: for "Cd/Chdir" against
    // "Close", 0 + 8 <= 5 is false at once, while 5 - 8 would wrap to a huge number.
    for (std::size_t at = 0; at + topic_len <= word_len; ++at) {
      // The comparison that follows is case-sensitive, and the table depends on it. With case
      // ignored, "Winver" would stop at the earlier row Ver, and "Md/Mkdir" at the earlier row
      // Dir.
      std::size_t k = 0;
      while (k < topic_len && line[at + k] == topic[k]) ++k;
      // For the empty last name topic_len is 0, so this holds at the first position without
      // comparing anything. A word that fits no topic, such as "Double-Click" from the heading of
      // the list, thus gets that row's number, and the caller prints "()" with no page lines below
      // it.
      if (k == topic_len) return r + 1;
    }
  }
  return 0;  // not reached: the empty last row matches every word
}

}  // namespace sh
