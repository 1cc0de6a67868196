#pragma once
// The history as Brazilian spreadsheets open it: ";" between fields, decimal comma, UTF-8 with
// a byte-order mark, CR LF, a header row in Portuguese, one row per code.

#include "history/History.h"

#include <string>
#include <vector>

std::string historyCsv(const std::vector<HistoryCode>& codes);
