// How the program's text reaches a console.
#pragma once

namespace tileplayer {

// Makes a console that shows this program's output read it as UTF-8, which is
// what the log and the messages are written in ("找不到！").
void UseUtf8Console();

}  // namespace tileplayer
