#pragma once

// Whether standard output is a terminal (not a file or a pipe).
bool standardOutputIsTerminal();
