#pragma once
// Helpers of the tests that run the real program in one drawing mode and
// read back the frame it showed: System.ini with the mode switched, and the
// snapshot picture the program writes (MOSSGROVE_SNAPSHOT).
#include <sstream>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"

struct SNAPRGB {
    int r, g, b;
};

// System.ini with the drawing mode, window switch and depth replaced.
inline std::string IniWithMode(const std::string& strIni, int nDirect3D, int nWindowMode, int nBpp) {
    std::istringstream in(strIni);
    std::string strLine, strOut;
    while (std::getline(in, strLine)) {
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        if (strLine.rfind("Direct3D=", 0) == 0) strLine = "Direct3D=" + std::to_string(nDirect3D);
        else if (strLine.rfind("WindowMode=", 0) == 0) strLine = "WindowMode=" + std::to_string(nWindowMode);
        else if (strLine.rfind("Bpp=", 0) == 0) strLine = "Bpp=" + std::to_string(nBpp);
        strOut += strLine + "\r\n";
    }
    return strOut;
}

// The snapshot's pixels, row by row, 640 x 480; empty when the file is
// missing or not such a picture.
inline std::vector<SNAPRGB> ReadSnapshot(const std::string& strFile) {
    auto v = ReadHostFile(strFile);
    const std::string strHead = "P6\n640 480\n255\n";
    std::vector<SNAPRGB> px;
    if (v.size() != strHead.size() + 640u * 480u * 3u) return px;
    if (std::string(v.begin(), v.begin() + static_cast<long>(strHead.size())) != strHead) return px;
    for (size_t i = strHead.size(); i + 2 < v.size(); i += 3) px.push_back({v[i], v[i + 1], v[i + 2]});
    return px;
}
