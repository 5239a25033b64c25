#pragma once
// Effects (animations from a bitmap strip), character effects and screen
// effects of the project database.
#include <cstdint>
#include <string>

#include "foundation/ChkContainers.h"
#include "foundation/Record.h"

class cEffectFrame : public cRecord {
public:
    cEffectFrame() { SetDefault(); }
    void RegisterFields(int nVer) override;
    void SetDefault();

    // Picture of the strip: x = cell * width. A negative cell is a control
    // code of the effect's step pattern: -1 holds the frame before it, -2
    // loops the effect, -3 jumps to the pattern its step's time names (time
    // x 6: the effect holds one, so a time of 0 starts it again), -4 ends
    // it; any other shows nothing for its time, and the effect goes on.
    int32_t m_nCell = 0;
    int32_t m_nTime = 1;   // 1/10 s
};

class cEffect : public cRecord {
public:
    cEffect() { SetDefault(); }
    void RegisterFields(int nVer) override;
    void Read(cDataFile* fp) override;
    void Write(cDataFile* fp) override;
    void SetDefault();

    std::string m_strName;
    int32_t m_nReserved = 0;
    std::string m_strBitmap;
    int32_t m_nWidth = 32;
    int32_t m_nHeight = 32;
    int32_t m_bEnlarge = 0;
    cChkVector<cEffectFrame> m_vFrame;
};

constexpr int EFFECT_PARAM_COUNT = 5;

// A character or screen effect: a kind and five parameters (one registered
// field of five elements). The two classes share the layout; they differ in
// their kinds and in the repairs of older files.
class cEffectDef : public cRecord {
public:
    cEffectDef() { SetDefault(); }
    void RegisterFields(int nVer) override;
    void SetDefault();   // cleared, kind 1

    std::string m_strName;
    int32_t m_nKind = 1;
    int32_t m_anParam[EFFECT_PARAM_COUNT] = {};

protected:
    // Repairs after reading: the parameters files older than 511 lack. Every
    // other value is kept as stored, whatever the editor's bounds: the
    // effects guard where a value would divide by zero or overrun.
    void Repair(bool bScreen);
};

class cCharaEffect : public cEffectDef {
public:
    void Read(cDataFile* fp) override;
    // The repairs of a read, for an entry the list read creates itself.
    void Normalize() { Repair(false); }
};

class cScrEffect : public cEffectDef {
public:
    void Read(cDataFile* fp) override;
    void Normalize() { Repair(true); }
};

