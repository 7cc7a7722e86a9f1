// The shell's face to the process entry: its main, which the console library's WinMain runs.
#pragma once

namespace sh {

int main(int argc, char** argv, char** envp);

}  // namespace sh
