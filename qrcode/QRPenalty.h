#pragma once
// Mask penalty rules over bit-packed lines of dark modules (bit k = module k of
// a row or column of n modules; bits from n on are light).
#include "QRBitLine.h"

namespace qrpenalty {

// N1: each run of five or more same-coloured modules costs 3 + (length - 5).
int runs(const QRBitLine& line, int n);
// N2: 3 for each 2x2 block of one colour spanning the adjacent lines a and b.
int blocks(const QRBitLine& a, const QRBitLine& b, int n);
// N3: 40 for each dark-light-dark-dark-dark-light-dark with a light module or the
// edge directly on both sides.
int finderLike(const QRBitLine& line);
// N4: 10 for each full 5 % step the truncated dark percentage is away from 50 %.
int darkProportion(int dark, int n);

// Sum of the four rules over a matrix given both as rows and as columns.
int score(const QRBitLine* rows, const QRBitLine* cols, int n);

} // namespace qrpenalty
