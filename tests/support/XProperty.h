#pragma once
// A window's properties as a test reads them on its own X connection.
#include <vector>

struct _XDisplay;

// Item nIndex of a 32-bit property; -1 when the window has no such
// property or it holds fewer items.
long CardinalProperty(_XDisplay* lpDisplay, unsigned long nWindow, const char* pszName, int nIndex);
// The atoms of an atom-list property; none when the window has none.
std::vector<unsigned long> AtomProperty(_XDisplay* lpDisplay, unsigned long nWindow, const char* pszName);
