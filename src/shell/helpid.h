// Help topic numbers and the three constant help tables. A command names its topic by the
// constant; only help(id) turns a number into a table row (row id - 1).
#pragma once

namespace sh {

constexpr int HELP_ABOUT = 1;
constexpr int HELP_CLIP = 2;  // "Tarnbeck Clip Functions"
constexpr int HELP_ACTIVATE = 3;
constexpr int HELP_CD = 4;
constexpr int HELP_CLOSE = 5;
constexpr int HELP_CLS = 6;
constexpr int HELP_COPY = 7;
constexpr int HELP_DATE = 8;
constexpr int HELP_DEL = 9;
constexpr int HELP_DIR = 10;
constexpr int HELP_DOSVER = 11;
constexpr int HELP_EXIT = 12;
constexpr int HELP_HELP = 13;
constexpr int HELP_LISTCLIP = 14;
constexpr int HELP_MEM = 15;
constexpr int HELP_MD = 16;
constexpr int HELP_REN = 17;
constexpr int HELP_RD = 18;
constexpr int HELP_SHUTDOWN = 19;
constexpr int HELP_SWITCH = 20;
constexpr int HELP_TASKS = 21;
constexpr int HELP_TIME = 22;
constexpr int HELP_TYPE = 23;
constexpr int HELP_UP = 24;
constexpr int HELP_VER = 25;
constexpr int HELP_VOL = 26;
constexpr int HELP_WINVER = 27;
constexpr int HELP_EMPTY = 28;  // the empty last row

constexpr int HELP_ROWS = 28;
constexpr int HELP_TOPIC_SIZE = 30;   // a name of at most 29 characters and a NUL
constexpr int HELP_SMALL_SIZE = 60;   // a description of at most 59 characters and a NUL
constexpr int HELP_PAGE_SLOTS = 41;   // at most 40 lines and the empty line that ends a page
constexpr int HELP_LINE_SIZE = 55;    // a line of exactly 55 characters has no NUL

extern const char help_topic[HELP_ROWS][HELP_TOPIC_SIZE];
extern const char help_small_detail[HELP_ROWS][HELP_SMALL_SIZE];
// Page r, line l is help_detail[r][l]; a page ends at its first empty line. The lines are
// pieces of the text: one without "\n" runs on into the next.
extern const char (&help_detail)[HELP_ROWS][HELP_PAGE_SLOTS][HELP_LINE_SIZE];

// Number of lines page `row` (0-based) uses before its first empty line.
int help_page_length(int row);
// The topic a clicked line of the topics window leads to: the first row (1-based) whose topic
// word (the first word of its name) occurs, case-sensitively, inside the line's first word.
// The empty last row matches every word that no earlier row matched; 0 when the line has no
// word (empty, or blanks and tabs only).
int help_lookup(const char* line);

}  // namespace sh
