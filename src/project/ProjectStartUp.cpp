/*
 * Connects the project's records to the shell's start-up. It installs the global project context
 * with the test-play flag, and copies what the shell needs from recSystem and recDatabase into
 * plain structures. The getters read those globals when called, so they reflect the files only
 * once those files are loaded.
 */
#include "project/ProjectStartUp.h"

#include "project/Database.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"

cStageContext* InstallProjectContext(bool bTestPlay) {
    // The flag is set before SetStageContext, so the context is complete by the time it becomes
    // current.
    ctxProject.m_bTestPlay = bTestPlay;
    return SetStageContext(&ctxProject);
}

STARTUPSYSTEM GetProjectStartUpSystem() {
    STARTUPSYSTEM st;
    st.strTitle = recSystem.m_strTitle;
    // The fixed-transparent-colour flag serves as the colour mode: 0 palette images, 1 full-colour
    // images.
    st.nColorMode = recSystem.m_bFixedTransColor;
    st.nD3DDepth = recSystem.m_nScreenBppD3D;
    st.nDDDepth = recSystem.m_nScreenBppDD;
    st.nFontFace = recSystem.m_nFont;
    st.bEnglishText = recSystem.m_bSymbolLetters;
    st.bCenterGlyph = recSystem.m_bNoBracketShift;
    st.abTransmit[0] = recSystem.m_byTransR;
    st.abTransmit[1] = recSystem.m_byTransG;
    st.abTransmit[2] = recSystem.m_byTransB;
    // The face comes through GetFontName rather than m_nFont, so an out-of-range font index gives
    // the default face.
    st.strFontFace = recSystem.GetFontName();
    st.vSystemSound.assign(recSystem.m_vSysSound.begin(), recSystem.m_vSysSound.end());
    return st;
}

std::vector<INIITEM> GetProjectIniItems() {
    std::vector<INIITEM> v;
    for (const cIniItem& item : recSystem.m_vIniItem) {
        INIITEM ini;
        ini.strKey = item.m_strKey;
        ini.nValue = item.m_nValue;
        ini.strValue = item.m_strValue;
        v.push_back(ini);
    }
    return v;
}

std::vector<std::string> GetProjectSoundFiles() {
    std::vector<std::string> v;
    for (const cSound& snd : recDatabase.m_vSound) v.push_back(snd.m_strFile);
    return v;
}
