#pragma once

#include <wx/colour.h>

// Lists and tables shade every second row, starting with the second (rows 1, 3, 5 ...).
inline bool IsShadedRow(unsigned long row)
{
    return row % 2 == 1;
}

inline wxColour ShadedRowColour()
{
    return wxColour(242, 242, 242);
}
