// The shell's face to the process entry: its main, which the console library's WinMain runs.
#pragma once

namespace sh {

int main(int argc, char** argv, char** envp);
// Long work shows its progress in the caption once it has run this long (1000 ms unless set).
void set_progress_after(int ms);

}  // namespace sh
