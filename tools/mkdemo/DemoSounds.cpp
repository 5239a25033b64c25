// The demo's sounds: the 17 system sounds, the database sounds (a jump, a
// coin, a hit, a bump of the head and a warp), three MIDI tunes
// and an Ogg tune.
#include <cstdio>

#include "Audio.h"
#include "DemoProject.h"

namespace {

struct WAVEFILE {
    const char* pszPath;
    std::vector<TONE> vTones;
};

// The system sounds first, each at the place of the system sound table the
// game plays it from (0 .. 16), then the database's sounds.
const WAVEFILE atblWave[] = {
    {"wave\\Cursor.wav", {{880, 880, 0, 40}}},                                        // 0 the cursor moves
    {"wave\\Decide.wav", {{660, 660, 0, 50}, {990, 990, 0, 80}}},                     // 1 decide
    {"wave\\Cancel.wav", {{660, 330, 0, 90}}},                                        // 2 cancel
    {"wave\\Buzzer.wav", {{110, 100, 0, 200}}},                                       // 3 refused
    {"wave\\Pause.wav", {{600, 600, 1, 60}, {400, 400, 1, 60}}},                      // 4 pause, save menu
    {"wave\\Save.wav", {{523, 523, 1, 80}, {659, 659, 1, 80}, {784, 784, 1, 160}}},   // 5 saved
    {"wave\\Switch.wav", {{700, 900, 0, 60}}},                                        // 6 ranking shown
    {"wave\\Damage.wav", {{400, 400, 2, 30}, {400, 150, 0, 120}}},                    // 7 a hit taken
    {"wave\\Miss.wav", {{600, 100, 1, 600}}},                                         // 8 the hero lost
    {"wave\\Defeat.wav", {{300, 60, 2, 300}}},                                        // 9 a foe defeated
    {"wave\\Spring.wav", {{180, 720, 1, 90}, {720, 360, 1, 90}, {360, 540, 1, 90}}},  // 10 jump pad
    {"wave\\MessageOpen.wav", {{1175, 1175, 1, 50}, {1568, 1568, 1, 70}}},            // 11 a message opens
    {"wave\\MessageClose.wav", {{1568, 1568, 1, 50}, {1175, 1175, 1, 70}}},           // 12 closed by its button
    {"wave\\Warn.wav", {{880, 880, 0, 100}, {0, 0, 1, 60}, {880, 880, 0, 100}}},      // 13 time running out
    // 14 the stage cleared: a fanfare of C, E, G and the high C.
    {"wave\\Clear.wav", {{523, 523, 1, 120}, {659, 659, 1, 120}, {784, 784, 1, 120}, {1046, 1046, 1, 300}}},
    {"wave\\ExtraLife.wav", {{660, 1320, 1, 300}}},                                   // 15 extra life
    // 16 a ranking registered: G, B, D and the high G.
    {"wave\\Register.wav", {{784, 784, 0, 80}, {988, 988, 0, 80}, {1175, 1175, 0, 80}, {1568, 1568, 0, 240}}},
    {"wave\\Jump.wav", {{300, 900, 0, 150}}},
    {"wave\\Coin.wav", {{988, 988, 0, 50}, {1319, 1319, 0, 200}}},
    {"wave\\Hit.wav", {{800, 200, 2, 120}}},
    {"wave\\Bump.wav", {{180, 120, 0, 70}}},
    {"wave\\Warp.wav", {{200, 1600, 1, 180}, {1600, 400, 1, 120}}},
};

// A small tune in C major: melody and bass in eighth notes.
const std::vector<NOTE> vTitleMelody = {
    {72, 2}, {76, 2}, {79, 2}, {76, 2}, {77, 2}, {74, 2}, {71, 4},
    {72, 2}, {76, 2}, {79, 2}, {84, 2}, {83, 4}, {79, 4},
    {81, 2}, {79, 2}, {77, 2}, {76, 2}, {74, 2}, {72, 2}, {74, 4},
    {76, 2}, {74, 2}, {72, 4}, {0, 8},
};
const std::vector<NOTE> vTitleBass = {
    {48, 4}, {48, 4}, {43, 4}, {43, 4}, {45, 4}, {45, 4}, {43, 4}, {43, 4},
    {41, 4}, {41, 4}, {43, 4}, {43, 4}, {48, 4}, {43, 4}, {48, 8},
};
const std::vector<NOTE> vMapMelody = {
    {67, 3}, {69, 1}, {71, 2}, {74, 2}, {72, 4}, {71, 4}, {69, 3}, {71, 1}, {72, 2}, {69, 2}, {67, 8},
};
const std::vector<NOTE> vMapBass = {{43, 8}, {48, 8}, {45, 8}, {43, 8}};
const std::vector<NOTE> vStageMelody = {
    {76, 1}, {76, 1}, {0, 1}, {76, 1}, {0, 1}, {72, 1}, {76, 2}, {79, 4}, {67, 4},
    {72, 3}, {67, 3}, {64, 2}, {69, 2}, {71, 2}, {70, 1}, {69, 3},
};
const std::vector<NOTE> vStageBass = {{38, 4}, {38, 4}, {43, 4}, {31, 4}, {36, 6}, {31, 6}, {28, 4}, {33, 4}};

}  // namespace

bool WriteDemoSounds() {
    bool bOk = true;
    for (const WAVEFILE& w : atblWave) {
        if (!WriteWave(w.pszPath, w.vTones)) {
            std::fprintf(stderr, "mkdemo: cannot write %s\n", w.pszPath);
            bOk = false;
        }
    }
    bOk = WriteMidi("bgm\\Title.mid", vTitleMelody, vTitleBass, 0, 120, 2) && bOk;
    bOk = WriteMidi("bgm\\Map.mid", vMapMelody, vMapBass, 73, 96, 4) && bOk;
    bOk = WriteMidi("bgm\\Stage.mid", vStageMelody, vStageBass, 80, 150, 4) && bOk;
    bOk = WriteOgg("bgm\\Hills.ogg", vMapMelody, vMapBass, 120, 3) && bOk;
    return bOk;
}

// The system sound names in system-sound order (0 cursor .. 16 ranking
// registered).
const char* GetDemoSystemSound(int n) {
    return n >= 0 && n < 17 ? atblWave[n].pszPath : "";
}
