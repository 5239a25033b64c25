#pragma once
// What the character drawing tests share: a play context with a scene (no
// stage), and a character drawn as one 32-dot cell with its corner at
// (16, 16) of the target, facing right.
#include "play/Chara.h"
#include "play/PlayContext.h"
#include "play/PlayScene.h"

struct cDrawScene {
    cPlayContext ctx;
    cPlayContextScope scope{ctx};
    cPlayScene scene;
    cDrawScene() { ctx.lpPlayScene = &scene; }
    ~cDrawScene() { ctx.lpPlayScene = nullptr; }
    cDrawScene(const cDrawScene&) = delete;
    cDrawScene& operator=(const cDrawScene&) = delete;
};

inline void MakeSquareChara(cChara* c) {
    c->m_nFrameW = c->m_nFrameH = c->m_nBaseFrameW = c->m_nBaseFrameH = 32;
    c->m_nWidth = c->m_nHeight = 32;
    c->m_dX = c->m_dY = 16;
    c->m_nDir = 1;
}
