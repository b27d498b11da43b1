// How the program's text reaches a console, and how its command line arrives.
#pragma once

#include <string>
#include <vector>

namespace tileplayer {

// Makes a console that shows this program's output read it as UTF-8, which is
// what the log and the messages are written in ("找不到！").
void UseUtf8Console();

// Returns the program's arguments after its name, as the bytes the file
// system knows them by: argv's own where a name is bytes, UTF-8 where it is
// Unicode text (Windows, whose argv holds only what the ANSI code page can).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace tileplayer
