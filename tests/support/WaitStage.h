#pragma once
// A stage whose hero stands in one of the stage play's blocking waits from
// its first frame on: the demo's forest with one more flow on the hero, run
// on every frame, that holds a game wait of five minutes or a message that
// waits for button 1. Written with the project's own records into the
// current folder, a copy of the built demo.
#include <string>

enum eWaitStageKind { WAIT_STAGE_GAME, WAIT_STAGE_MESSAGE };

// Writes the stage under strFile, a numbered stage file name
// ("data\\stg4\\wait.stg4_000"). A failure is the calling test's.
void WriteWaitStage(eWaitStageKind eKind, const std::string& strFile);
