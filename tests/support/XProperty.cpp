/*
 * Reads window properties with XGetWindowProperty. Both functions intern the name only if it
 * already exists, so a name the server has never seen reads as absent.
 */
#include "XProperty.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

long CardinalProperty(Display* d, Window w, const char* pszName, int nIndex) {
    Atom a = XInternAtom(d, pszName, True);
    if (a == None) return -1;
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* p = nullptr;
    long nValue = -1;
    // Reads at most 16 32-bit items of any type. For format 32, Xlib hands the items back as C
    // longs, hence the long cast; an index out of range keeps -1.
    if (XGetWindowProperty(d, w, a, 0, 16, False, AnyPropertyType, &type, &nFormat, &nItems, &nAfter, &p) ==
            Success &&
        p && nFormat == 32 && nIndex >= 0 && static_cast<unsigned long>(nIndex) < nItems)
        nValue = reinterpret_cast<long*>(p)[nIndex];
    if (p) XFree(p);
    return nValue;
}

std::vector<unsigned long> AtomProperty(Display* d, Window w, const char* pszName) {
    std::vector<unsigned long> v;
    Atom a = XInternAtom(d, pszName, True);
    if (a == None) return v;
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* p = nullptr;
    // Reads up to 256 atoms. A property of another type returns no items, which leaves the list
    // empty.
    if (XGetWindowProperty(d, w, a, 0, 256, False, XA_ATOM, &type, &nFormat, &nItems, &nAfter, &p) == Success && p &&
        nFormat == 32)
        v.assign(reinterpret_cast<Atom*>(p), reinterpret_cast<Atom*>(p) + nItems);
    if (p) XFree(p);
    return v;
}
