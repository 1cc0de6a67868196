#include "pix/Payload.h"
#  include <unistd.h>
#include "Reader.h"
#include <emscripten/val.h>
#include <sqlite3.h>
