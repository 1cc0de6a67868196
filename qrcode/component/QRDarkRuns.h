#pragma once
// Dark modules drawn as few shapes as possible: one per horizontal run.

// Calls run(row, column, length) for every horizontal run of dark modules in a grid of
// width x height modules, row by row, where isDark(row, column) tells a module's colour.
template <typename IsDark, typename Run>
void forEachDarkRun(int width, int height, IsDark&& isDark, Run&& run)
{
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width;) {
            if (!isDark(row, column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < width && isDark(row, column))
                ++column;
            run(row, start, column - start);
        }
}
