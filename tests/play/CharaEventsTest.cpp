// Loop expansion, key conditions against a scripted input history, event
// firing with its once-per-frame limit, exclusive groups and the target slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CharaFixture.h"
#include "play/CharaEvents.h"
#include "play/Combat.h"
#include "play/Conditions.h"
#include "play/Shot.h"
#include "stage/CmdVocabulary.h"

namespace {

// A command tagged by its time so that lists are easy to read back.
cEdCmd Cmd(char chTag) {
    cEdCmd c;
    c.m_nKind = CMD_WAIT;
    c.m_nTime = static_cast<int16_t>(chTag);
    return c;
}
cEdCmd Loop(int n, int k) {
    cEdCmd c;
    c.m_nKind = CMD_LOOP;
    c.m_vParam.assign({n, k});
    return c;
}
std::string Tags(const cChkVector<cEdCmd>& v) {
    std::string s;
    for (const cEdCmd& c : v) s += c.m_nKind == CMD_LOOP ? 'L' : static_cast<char>(c.m_nTime);
    return s;
}

constexpr uint64_t LOTS = 1000000;   // a limit none of the small cases nears

TEST(LoopExpansion, Table) {
    struct CASE {
        std::vector<cEdCmd> vIn;
        const char* pszOut;
    };
    const CASE aCase[] = {
        {{Loop(3, 2), Cmd('P'), Cmd('Q'), Cmd('R')}, "PQPQPQR"},
        {{Loop(2, 5), Cmd('P'), Cmd('Q')}, "PQPQ"},                          // length past the end is cut
        {{Loop(1, 2), Cmd('P'), Cmd('Q'), Cmd('R')}, "PQR"},                 // count 1: only the loop goes
        {{Loop(0, 2), Cmd('P'), Cmd('Q'), Cmd('R')}, "PQR"},                 // count 0: as written
        {{Loop(-7, 2), Cmd('P'), Cmd('Q'), Cmd('R')}, "PQR"},                // negative: as written
        {{Cmd('A'), Loop(2, 3), Loop(2, 1), Cmd('P'), Cmd('Q')}, "APPQPPQ"}, // nested
        {{Loop(3, -1), Cmd('P')}, "P"},                                      // negative length
        {{Cmd('P'), Loop(4, 2)}, "P"},                                       // nothing after the loop
        // An inner loop's length reaches past its copy into what follows in
        // the list as it stands: L(2,2) A L(2,1) B gives A L A L B, then
        // A A A L B (the first inner loop repeats the second copy's A),
        // then A A A B B.
        {{Loop(2, 2), Cmd('A'), Loop(2, 1), Cmd('B')}, "AAABB"},
        {{Loop(2, 3), Cmd('A'), Loop(3, 1), Cmd('B'), Cmd('C')}, "ABBBABBBC"},
    };
    for (const CASE& c : aCase) {
        cChkVector<cEdCmd> v(c.vIn.begin(), c.vIn.end());
        const LOOPEXPANSION m = MeasureLoopExpansion(v, LOTS);
        EXPECT_TRUE(ExpandLoops(v, LOTS));
        EXPECT_EQ(Tags(v), c.pszOut);
        EXPECT_TRUE(m.bFits);
        EXPECT_EQ(m.nCmds, v.size()) << c.pszOut;
    }
}

// "1000 times over 5 commands" makes all 5,000 in their order, and nested
// loops keep every repetition: 20 x (20 x (20 x P) Q) R is 8,021 commands
// (8,000 P, 20 Q, 1 R), past any bound of a few thousand.
TEST(LoopExpansion, LongAndNestedLoopsExpandInFull) {
    cChkVector<cEdCmd> v;
    v.push_back(Loop(1000, 5));
    for (char ch : std::string("ABCDE")) v.push_back(Cmd(ch));
    ASSERT_TRUE(ExpandLoops(v, LOTS));
    ASSERT_EQ(v.size(), 5000u);
    std::string s = Tags(v);
    EXPECT_EQ(s.find_first_not_of("ABCDE"), std::string::npos);
    for (size_t i = 0; i < s.size(); i++) ASSERT_EQ(s[i], "ABCDE"[i % 5]) << i;

    cChkVector<cEdCmd> w;
    w.push_back(Loop(20, 4));   // over the inner loop, P's loop, P and Q
    w.push_back(Loop(20, 2));   // over P's loop and P
    w.push_back(Loop(20, 1));
    w.push_back(Cmd('P'));
    w.push_back(Cmd('Q'));
    w.push_back(Cmd('R'));
    const LOOPEXPANSION m = MeasureLoopExpansion(w, LOTS);
    EXPECT_EQ(m.nCmds, 8021u);
    ASSERT_TRUE(ExpandLoops(w, LOTS));
    const std::string t = Tags(w);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'P'), 8000);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'Q'), 20);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'R'), 1);
    EXPECT_EQ(t.substr(0, 401), std::string(400, 'P') + "Q");
    EXPECT_EQ(t.back(), 'R');
}

// A list too big for its limit is refused whole and left as it was: the
// caller refuses it as out of memory. The limit counts the most the list
// holds at once: 1000 x 5 holds 5,000 (the loop command goes as the copies
// come), so a limit of 5,000 takes it and 4,999 does not. A loop whose
// copies bring back the list it started from ("2 over 1" twice: every pass
// gives the same list again) never ends and is refused too.
TEST(LoopExpansion, ListsPastTheLimitAreRefusedWhole) {
    cChkVector<cEdCmd> v;
    v.push_back(Loop(1000, 5));
    for (char ch : std::string("ABCDE")) v.push_back(Cmd(ch));
    const cChkVector<cEdCmd> vWritten = v;
    EXPECT_EQ(MeasureLoopExpansion(v, 5000).nMost, 5000u);
    EXPECT_FALSE(MeasureLoopExpansion(v, 4999).bFits);
    EXPECT_FALSE(ExpandLoops(v, 4999));
    EXPECT_EQ(Tags(v), Tags(vWritten));
    EXPECT_TRUE(ExpandLoops(v, 5000));
    EXPECT_EQ(v.size(), 5000u);

    struct CASE {
        const char* pszName;
        std::vector<cEdCmd> vIn;
    };
    std::vector<cEdCmd> vTen;   // ten nested loops of 100: 100^10 commands
    for (int i = 0; i < 10; i++) vTen.push_back(Loop(100, 10 - i));
    vTen.push_back(Cmd('P'));
    const CASE aCase[] = {
        {"two billion", {Loop(2000000000, 1), Cmd('P')}},
        {"ten nested", vTen},
        {"one that brings itself back", {Loop(2, 1), Loop(2, 1), Cmd('P')}},
    };
    for (const CASE& c : aCase) {
        cChkVector<cEdCmd> w(c.vIn.begin(), c.vIn.end());
        EXPECT_FALSE(MeasureLoopExpansion(w, LOTS).bFits) << c.pszName;
        EXPECT_FALSE(ExpandLoops(w, LOTS)) << c.pszName;
        EXPECT_EQ(w.size(), c.vIn.size()) << c.pszName;
    }
}

// The limit also bounds the list as written, and a list holding exactly
// its limit fits: a loop of count 1 with two commands after it holds 3
// commands, so a limit of 3 takes it (leaving the two), 2 does not.
TEST(LoopExpansion, AListHoldingExactlyItsLimitAsWrittenFits) {
    cChkVector<cEdCmd> v;
    v.push_back(Loop(1, 1));
    v.push_back(Cmd('A'));
    v.push_back(Cmd('B'));
    const LOOPEXPANSION m = MeasureLoopExpansion(v, 3);
    EXPECT_TRUE(m.bFits);
    EXPECT_EQ(m.nMost, 3u);
    EXPECT_EQ(m.nCmds, 2u);
    EXPECT_FALSE(MeasureLoopExpansion(v, 2).bFits);
    ASSERT_TRUE(ExpandLoops(v, 3));
    EXPECT_EQ(Tags(v), "AB");
}

// ---- key conditions ----

cFlowKey KeyRec(int nEntry, int nState, int bMirror = 0, int bAny = 1, int nMin = 0, int nMax = 0) {
    cFlowKey k;
    k.m_vKey.At(nEntry) = static_cast<uint8_t>(nState);
    k.m_bMirror = static_cast<uint8_t>(bMirror);
    k.m_bHoldAny = static_cast<uint8_t>(bAny);
    k.m_nHoldMin = static_cast<int16_t>(nMin);
    k.m_nHoldMax = static_cast<int16_t>(nMax);
    return k;
}

constexpr int KEY_LEFT = 1, KEY_RIGHT = 2, KEY_DOWN = 4, KEY_RIGHTUP = 7, KEY_LEFTUP = 5, KEY_BUTTON1 = 11;

class KeyConditions : public cCharaFixture {
protected:
    // A character facing right, to read the sequences.
    cChara* RightFacingChara() {
        cCharaData d;
        cChara* c = AddChara(d);
        c->m_nDir = 1;
        return c;
    }
};

TEST_F(KeyConditions, MirroringFollowsTheFacing) {
    // Entry 1 <-> 2, 5 <-> 7, 6 <-> 8; the others stay.
    const int anExpect[10] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9};
    for (int i = 0; i < 10; i++) EXPECT_EQ(MirrorKeyEntry(i), anExpect[i]) << i;
    EXPECT_EQ(MirrorKeyEntry(KEY_BUTTON1), KEY_BUTTON1);

    // "Forward" (right for a right-facing character) read by two characters.
    cFlowKey rec = KeyRec(KEY_RIGHT, 1, 1);
    Press(KEYDIR_LEFT);
    EXPECT_TRUE(MatchKeyRecord(&input, rec, 0, true, nullptr));    // facing left: left is forward
    EXPECT_FALSE(MatchKeyRecord(&input, rec, 0, false, nullptr));  // facing right
    Press(KEYDIR_RIGHT | KEYDIR_UP);
    cFlowKey diag = KeyRec(KEY_RIGHTUP, 1, 1);
    EXPECT_TRUE(MatchKeyRecord(&input, diag, 0, false, nullptr));
    EXPECT_FALSE(MatchKeyRecord(&input, diag, 0, true, nullptr));
    Press(KEYDIR_LEFT | KEYDIR_UP);
    EXPECT_TRUE(MatchKeyRecord(&input, diag, 0, true, nullptr));
    (void)KEY_LEFT;
    (void)KEY_LEFTUP;
}

TEST_F(KeyConditions, HoldTimesAndReleases) {
    for (int i = 0; i < 5; i++) Press(0, 1);   // button 1 held 5 frames
    EXPECT_TRUE(MatchKeyRecord(&input, KeyRec(KEY_BUTTON1, 1, 0, 0, 3, 6), 0, false, nullptr));
    EXPECT_FALSE(MatchKeyRecord(&input, KeyRec(KEY_BUTTON1, 1, 0, 0, 6, 9), 0, false, nullptr));
    EXPECT_FALSE(MatchKeyRecord(&input, KeyRec(KEY_BUTTON1, 2), 0, false, nullptr));
    Press(0, 0);
    EXPECT_TRUE(MatchKeyRecord(&input, KeyRec(KEY_BUTTON1, 2), 0, false, nullptr));
    // One frame back the button was still down.
    EXPECT_TRUE(MatchKeyRecord(&input, KeyRec(KEY_BUTTON1, 1), 1, false, nullptr));
}

TEST_F(KeyConditions, SequenceWithAndWithoutGap) {
    cChara* c = RightFacingChara();
    cFlowRun run;
    cChkVector<cFlowKey> seq;
    seq.push_back(KeyRec(KEY_DOWN, 1));
    seq.push_back(KeyRec(KEY_RIGHT, 1));
    for (int i = 0; i < 3; i++) Press(KEYDIR_DOWN);
    Press(0);
    Press(0);
    Press(KEYDIR_RIGHT);
    EXPECT_FALSE(c->MatchKeySequence(run, seq, 0));
    EXPECT_FALSE(c->MatchKeySequence(run, seq, 1));
    EXPECT_TRUE(c->MatchKeySequence(run, seq, 3));
    // Two frames of nothing lie between: a gap of exactly two is enough.
    EXPECT_TRUE(c->MatchKeySequence(run, seq, 2));
    // Straight from down to right: no gap needed.
    Press(KEYDIR_DOWN);
    Press(KEYDIR_RIGHT);
    EXPECT_TRUE(c->MatchKeySequence(run, seq, 0));
    // The last record must hold now.
    Press(0);
    EXPECT_FALSE(c->MatchKeySequence(run, seq, 3));
}

// "Down up, down, down with button 1": down pressed 2 frames, released 2,
// then held 6 of which the last 2 with button 1. The last record matches
// now; its span is the shorter of its keys' (button 1: 2 frames), so the
// cursor goes 2 frames back, into the down key's 6-frame span. "Down" matches
// there and the cursor moves past the 4 frames of that span still behind
// it, to 6 frames back: the release. Moving by the whole 6 frames would land
// 8 frames back, on the earlier press, and the sequence typed exactly would
// fail. The same whatever the middle record's key mode (all its keys, any
// one, exactly one): with one key held, its rest is the span.
TEST_F(KeyConditions, ACursorInsideASpanMovesPastItsRest) {
    cChara* c = RightFacingChara();
    for (int nMode : {0, 1, 2}) {
        cFlowRun run;
        cChkVector<cFlowKey> seq;
        seq.push_back(KeyRec(KEY_DOWN, 2));
        cFlowKey down = KeyRec(KEY_DOWN, 1);
        down.m_nKeyMode = static_cast<uint8_t>(nMode);
        seq.push_back(down);
        cFlowKey both = KeyRec(KEY_DOWN, 1);
        both.m_vKey.At(KEY_BUTTON1) = 1;
        seq.push_back(both);
        for (int i = 0; i < 2; i++) Press(KEYDIR_DOWN);
        for (int i = 0; i < 2; i++) Press(0);
        for (int i = 0; i < 4; i++) Press(KEYDIR_DOWN);
        for (int i = 0; i < 2; i++) Press(KEYDIR_DOWN, 1);
        EXPECT_TRUE(c->MatchKeySequence(run, seq, 0)) << "key mode " << nMode;
    }
}

// A record that tests no key matches on any frame and takes one: "down,
// (any), right". Down on the frame before right leaves no frame for the
// middle record, so the sequence fails; down, one frame of nothing, then
// right matches.
TEST_F(KeyConditions, ARecordOfNoKeyTakesOneFrame) {
    cChara* c = RightFacingChara();
    cFlowRun run;
    cChkVector<cFlowKey> seq;
    seq.push_back(KeyRec(KEY_DOWN, 1));
    seq.push_back(cFlowKey());
    seq.push_back(KeyRec(KEY_RIGHT, 1));
    Press(KEYDIR_DOWN);
    Press(KEYDIR_RIGHT);
    EXPECT_FALSE(c->MatchKeySequence(run, seq, 0));
    Press(KEYDIR_DOWN);
    Press(0);
    Press(KEYDIR_RIGHT);
    EXPECT_TRUE(c->MatchKeySequence(run, seq, 0));
}

// "Button 1, then down", a gap of 1, typed as: nothing twice, down with
// button 1 for one frame, then down alone. Down matches its two frames; the
// button is not on the frame before them nor within the gap, but on the
// older of the two, one frame nearer the present. That frame also holds
// down, the next record: under the overlap rule the records share it and
// the sequence matches; without the rule it does not.
TEST_F(KeyConditions, TheOverlapRuleLetsTwoRecordsShareAFrame) {
    cChara* c = RightFacingChara();
    cChkVector<cFlowKey> seq;
    seq.push_back(KeyRec(KEY_BUTTON1, 1));
    seq.push_back(KeyRec(KEY_DOWN, 1));
    Press(0);
    Press(0);
    Press(KEYDIR_DOWN, 1);
    Press(KEYDIR_DOWN);
    for (int bOverlap : {0, 1}) {
        sys.m_bRuleKeySeqOverlap = bOverlap;
        cFlowRun run;
        EXPECT_EQ(c->MatchKeySequence(run, seq, 1), bOverlap != 0) << "overlap rule " << bOverlap;
    }
}

TEST_F(KeyConditions, EdgeTriggerNeedsARelease) {
    cCharaData d;
    cFlow f;
    f.m_nTrigger = 0;
    f.m_vKey.push_back(KeyRec(KEY_BUTTON1, 1));
    d.m_vFlow.push_back(f);
    cChara* c = AddChara(d);
    cFlowRun& run = c->m_vecFlowRun.at(0);
    Press(0, 1);
    EXPECT_TRUE(c->CheckFlowKeys(run));
    Press(0, 1);
    EXPECT_FALSE(c->CheckFlowKeys(run));   // still held
    Press(0, 0);
    EXPECT_FALSE(c->CheckFlowKeys(run));
    Press(0, 1);
    EXPECT_TRUE(c->CheckFlowKeys(run));

    // The continuous test fires on every frame of the match.
    c->m_Data.m_vFlow[0].m_bKeyRepeat = 1;
    Press(0, 1);
    EXPECT_TRUE(c->CheckFlowKeys(run));
    EXPECT_TRUE(c->CheckFlowKeys(run));
}

// ---- events ----

class Events : public cCharaFixture {
protected:
    // An animation of one cell shown for nTime tenths of a second.
    static cAnime OneCellAnime(int nCell, int nTime) {
        cAnime a;
        a.m_vFrame.clear();
        cAnimeFrame f;
        f.m_nCell = nCell;
        f.m_nTime = nTime;
        a.m_vFrame.push_back(f);
        return a;
    }
    cFlow WaitFlow(int nTrigger, int nGroup = 0) {
        cFlow f;
        f.m_nTrigger = static_cast<uint8_t>(nTrigger);
        f.m_nFlowGroup = static_cast<uint8_t>(nGroup);
        cEdCmd c = Cmd('W');
        c.m_nTime = 10;
        f.m_vCmd.push_back(c);
        return f;
    }
    // Animation 1 of the database: cell 7, then cell 8 held to the end of
    // its command.
    void MakeHeldAnimation() {
        cAnime anime = OneCellAnime(7, 1);
        cAnimeFrame f = anime.m_vFrame[0];
        f.m_nCell = 8;
        f.m_bLock = 1;
        anime.m_vFrame.push_back(f);
        db.m_vAnime.assign(2, anime);
    }
    // A wait of 0.5 s that plays animation 1.
    cFlow AnimatedWaitFlow(int nTrigger) {
        cFlow f = WaitFlow(nTrigger);
        f.m_vCmd[0].m_nAnime = 1;
        f.m_vCmd[0].m_nTime = 5;
        return f;
    }
    // A flow operation command: nOp on the scope's flows (scope 2: those of
    // id nId of the subject, 0 itself, 1 to 4 its targets).
    static cEdCmd FlowOpCmd(int nOp, int nScope = 0, int nId = 0, int nSubject = 0) {
        cEdCmd c;
        c.m_nKind = CMD_FLOW_OP;
        c.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(false, CMD_FLOW_OP))), 0);
        c.m_vParam[0] = nOp;
        c.m_vParam[1] = nScope;
        c.m_vParam[2] = nId;
        c.m_vParam[3] = nSubject;
        return c;
    }
    // The same, starting only while stage variable 5 is 1.
    cFlow WaitFlowOnVar5(int nTrigger) {
        cFlow f = WaitFlow(nTrigger);
        cCond cond;
        cond.m_nKind = COND_STAGE_VAR;
        cond.m_nVarNum = 5;
        cond.m_nValue = 1;
        f.m_vCond.push_back(cond);
        return f;
    }
};

TEST_F(Events, TriggerZeroStartsOncePerFrame) {
    cCharaData d;
    d.m_vFlow.push_back(WaitFlow(0));
    cChara* c = AddChara(d);
    cFlowRun& run = c->m_vecFlowRun.at(0);
    c->FireEvent(0);
    EXPECT_TRUE(run.m_bRun);
    run.Stop(c);
    c->FireEvent(0);
    EXPECT_FALSE(run.m_bRun);   // fired already this frame
    c->ClearFrameFlags();
    c->FireEvent(0);
    EXPECT_TRUE(run.m_bRun);
}

TEST_F(Events, ExclusiveGroupFreedAtTheEndOfTheFrame) {
    cCharaData d;
    d.m_vFlow.push_back(WaitFlow(0, 3));
    d.m_vFlow.push_back(WaitFlow(0, 3));
    cChara* c = AddChara(d);
    c->FireEvent(0);
    EXPECT_TRUE(c->m_vecFlowRun[0].m_bRun);
    EXPECT_FALSE(c->m_vecFlowRun[1].m_bRun);
    c->m_vecFlowRun[0].Stop(c);
    c->ClearFrameFlags();
    c->FireEvent(0);
    EXPECT_FALSE(c->m_vecFlowRun[0].m_bRun);
    EXPECT_FALSE(c->m_vecFlowRun[1].m_bRun);   // the group is busy until released
    c->ReleaseFlowGroups();
    c->ClearFrameFlags();
    c->FireEvent(0);
    EXPECT_EQ(c->m_vecFlowRun[0].m_bRun + c->m_vecFlowRun[1].m_bRun, 1);
}

TEST_F(Events, GroupBeyondTwentySixIsNoGroup) {
    cCharaData d;
    d.m_vFlow.push_back(WaitFlow(0, 200));
    d.m_vFlow.push_back(WaitFlow(0, 200));
    cChara* c = AddChara(d);
    c->FireEvent(0);
    EXPECT_TRUE(c->m_vecFlowRun[0].m_bRun);
    EXPECT_TRUE(c->m_vecFlowRun[1].m_bRun);
    EXPECT_EQ(c->m_vecFlowBlock.size(), 27u);
}

TEST_F(Events, TargetSlotRolledBackWhenTheConditionsFail) {
    cCharaData other;
    cChara* pOther = AddChara(other);
    cCharaData d;
    cFlow f = WaitFlowOnVar5(4);
    f.m_bSetTarget = 1;
    f.m_nTargetSlot = 1;
    d.m_vFlow.push_back(f);
    cChara* c = AddChara(d);
    c->FireEvent(4, pOther);
    EXPECT_FALSE(c->m_vecFlowRun[0].m_bRun);
    EXPECT_EQ(c->m_vecTarget[1].Get(), nullptr);
    EXPECT_TRUE(pOther->m_vecLink.empty());

    scene.m_vecStageVar[5] = 1;
    c->ClearFrameFlags();
    c->FireEvent(4, pOther);
    EXPECT_TRUE(c->m_vecFlowRun[0].m_bRun);
    EXPECT_EQ(c->m_vecTarget[1].Get(), pOther);
    ASSERT_EQ(pOther->m_vecLink.size(), 1u);
    EXPECT_EQ(pOther->m_vecLink[0].nSlot, 1);
}

TEST_F(Events, TargetSlotBeyondThreeSetsNoTarget) {
    cCharaData other;
    cChara* pOther = AddChara(other);
    cCharaData d;
    cFlow f = WaitFlow(4);
    f.m_bSetTarget = 1;
    f.m_nTargetSlot = 9;
    d.m_vFlow.push_back(f);
    cChara* c = AddChara(d);
    c->FireEvent(4, pOther);
    EXPECT_TRUE(c->m_vecFlowRun[0].m_bRun);
    for (const cObjRef& r : c->m_vecTarget) EXPECT_EQ(r.Get(), nullptr);
}

TEST_F(Events, FiringRestoresTheCurrentRun) {
    cCharaData d;
    d.m_vFlow.push_back(WaitFlow(7));
    cChara* a = AddChara(d);
    cChara* b = AddChara(d);
    cFlowRun outer;
    cCmdRun cmd;
    scene.m_lpCurChara = a;
    scene.m_lpCurFlow = &outer;
    scene.m_lpCurCmd = &cmd;
    b->FireEvent(7);
    EXPECT_TRUE(b->m_vecFlowRun[0].m_bRun);
    EXPECT_EQ(scene.m_lpCurChara, a);
    EXPECT_EQ(scene.m_lpCurFlow, &outer);
    EXPECT_EQ(scene.m_lpCurCmd, &cmd);
    // Fired between the steps (nothing current), nothing stays current.
    b->m_vecFlowRun[0].Stop(b);
    b->ClearFrameFlags();
    scene.m_lpCurChara = nullptr;
    scene.m_lpCurFlow = nullptr;
    scene.m_lpCurCmd = nullptr;
    b->FireEvent(7);
    EXPECT_TRUE(b->m_vecFlowRun[0].m_bRun);
    EXPECT_EQ(scene.m_lpCurChara, nullptr);
    EXPECT_EQ(scene.m_lpCurFlow, nullptr);
    EXPECT_EQ(scene.m_lpCurCmd, nullptr);
}

TEST_F(Events, FlowIdRestrictsTheFlows) {
    cCharaData d;
    cFlow f1 = WaitFlow(18), f2 = WaitFlow(18);
    f1.m_nId = 1;
    f2.m_nId = 2;
    d.m_vFlow.push_back(f1);
    d.m_vFlow.push_back(f2);
    cChara* c = AddChara(d);
    c->FireEvent(18, nullptr, 2);
    EXPECT_FALSE(c->m_vecFlowRun[0].m_bRun);
    EXPECT_TRUE(c->m_vecFlowRun[1].m_bRun);
}

// A run started by a flow operation, not by an event, is stepped from then
// on, frame after frame, while the idle run beside it is not.
TEST_F(Events, ARunStartedOutsideAnEventIsSteppedEveryFrame) {
    cCharaData d;
    d.m_vFlow.push_back(WaitFlow(7));
    d.m_vFlow.push_back(WaitFlow(7));
    cChara* c = AddChara(d);
    c->ClearFrameFlags();
    c->m_vecFlowRun[1].Start(c);
    for (int nFrame = 1; nFrame <= 3; nFrame++) {
        EXPECT_EQ(c->RunFlows(0), 0);
        c->ClearFrameFlags();
        EXPECT_EQ(c->m_vecFlowRun[1].m_nFrame, nFrame);
        EXPECT_TRUE(c->m_vecFlowRun[1].m_bRun);
        EXPECT_FALSE(c->m_vecFlowRun[0].m_bRun);
        EXPECT_EQ(c->m_vecFlowRun[0].m_nFrame, 0);
    }
    // A flow added in front moves the running run up one: it still runs.
    cChkVector<cFlow> vAdded;
    vAdded.push_back(WaitFlow(7));
    c->InsertFlows(&vAdded, 1, 0);
    ASSERT_EQ(c->m_vecFlowRun.size(), 3u);
    EXPECT_EQ(c->RunFlows(0), 0);
    EXPECT_EQ(c->m_vecFlowRun[2].m_nFrame, 4);
    EXPECT_EQ(c->m_vecFlowRun[0].m_nFrame + c->m_vecFlowRun[1].m_nFrame, 0);
}

// Among seventy flows waiting for another event, the step's event starts
// exactly those that wait for it: below 64 and past it, and past a stretch
// of the first 64 that holds none.
TEST_F(Events, TheStepEventStartsItsFlowsAmongManyOthers) {
    const std::vector<size_t> vStep = {3, 40, 64, 66};
    cCharaData d;
    for (size_t i = 0; i < 70; i++)
        d.m_vFlow.push_back(WaitFlow(std::count(vStep.begin(), vStep.end(), i) ? 0 : 7));
    cChara* c = AddChara(d);
    c->ClearFrameFlags();
    c->FireEvent(0);
    std::vector<size_t> vRunning;
    for (size_t i = 0; i < c->m_vecFlowRun.size(); i++)
        if (c->m_vecFlowRun[i].m_bRun) vRunning.push_back(i);
    EXPECT_EQ(vRunning, vStep);
}

// Seventy flows, four of them started outside an event: a frame steps those
// four, one step each, and no other.
TEST_F(Events, TheFrameStepsEveryRunningFlowAmongManyIdleOnes) {
    const std::vector<size_t> vStarted = {3, 40, 64, 66};
    cCharaData d;
    for (size_t i = 0; i < 70; i++) d.m_vFlow.push_back(WaitFlow(7));
    cChara* c = AddChara(d);
    c->ClearFrameFlags();
    for (size_t i : vStarted) c->m_vecFlowRun[i].Start(c);
    EXPECT_EQ(c->RunFlows(0), 0);
    std::vector<size_t> vStepped;
    for (size_t i = 0; i < c->m_vecFlowRun.size(); i++) {
        if (c->m_vecFlowRun[i].m_nFrame == 0) continue;
        EXPECT_EQ(c->m_vecFlowRun[i].m_nFrame, 1) << i;
        vStepped.push_back(i);
    }
    EXPECT_EQ(vStepped, vStarted);
}

// A flow fired whose conditions failed is free to fire again next frame.
TEST_F(Events, AFiringRefusedByItsConditionsIsForgottenAtTheFrameEnd) {
    cCharaData d;
    d.m_vFlow.push_back(WaitFlowOnVar5(4));
    cChara* c = AddChara(d);
    c->ClearFrameFlags();
    c->FireEvent(4);
    EXPECT_FALSE(c->m_vecFlowRun[0].m_bRun);
    c->ClearFrameFlags();
    scene.m_vecStageVar[5] = 1;
    c->FireEvent(4);
    EXPECT_TRUE(c->m_vecFlowRun[0].m_bRun);
}

// The same when the notes of the runs are made afresh between the refusal
// and the frame's end (an item gives the character flows or takes one
// away, a changed copy of a flow is folded back): the refused run is still
// forgotten at the frame's end and starts on the next frame's firing, not a
// frame late.
TEST_F(Events, AFiringRefusedIsForgottenAlsoWhenTheRunsAreNotedAgainMidFrame) {
    const struct {
        const char* pszWhat;
        void (*pfnRenote)(cChara* c, const cFlow& added);
    } aCase[] = {
        {"flows added", [](cChara* c, const cFlow& added) {
             cChkVector<cFlow> v;
             v.push_back(added);
             c->InsertFlows(&v, 1, -1);
         }},
        {"a flow removed", [](cChara* c, const cFlow&) { c->RemoveFlow(0); }},
        {"a changed copy folded back", [](cChara* c, const cFlow&) {
             ASSERT_NE(c->OwnFlow(1), nullptr);
             c->FoldOwnFlows();
         }},
    };
    for (const auto& k : aCase) {
        SCOPED_TRACE(k.pszWhat);
        scene.m_vecStageVar[5] = 0;
        cCharaData d;
        d.m_vFlow.push_back(WaitFlow(7));
        d.m_vFlow.push_back(WaitFlowOnVar5(4));
        cChara* c = AddChara(d);
        c->ClearFrameFlags();
        c->FireEvent(4);
        k.pfnRenote(c, WaitFlow(9));
        c->ClearFrameFlags();
        scene.m_vecStageVar[5] = 1;
        c->FireEvent(4);
        const auto it = std::find_if(c->m_vecFlowRun.begin(), c->m_vecFlowRun.end(),
                                     [](const cFlowRun& r) { return r.m_lpFlow && r.m_lpFlow->m_nTrigger == 4; });
        ASSERT_NE(it, c->m_vecFlowRun.end());
        EXPECT_TRUE(it->m_bRun);
    }
}

// A character that takes another's flows (the same count, other triggers)
// answers the events its new flows wait for.
TEST_F(Events, EventsFollowTheFlowsACharacterTakes) {
    cCharaData d, e;
    d.m_vFlow.push_back(WaitFlow(7));
    d.m_vFlow.push_back(WaitFlow(9));
    e.m_vFlow.push_back(WaitFlow(9));
    e.m_vFlow.push_back(WaitFlow(7));
    cChara* a = AddChara(d);
    cChara* b = AddChara(e);
    a->CopyCharaFrom(*b);
    a->FireEvent(7);
    EXPECT_FALSE(a->m_vecFlowRun[0].m_bRun);
    EXPECT_TRUE(a->m_vecFlowRun[1].m_bRun);
    a->FireEvent(9);
    EXPECT_TRUE(a->m_vecFlowRun[0].m_bRun);
}

// ---- flows owned by the character ----

// Two characters placed from one record share its flows as play makes them
// ready (the loop expanded once, not in the record) and their runs, until
// one changes its flows: then it has a list of its own, its runs follow it,
// and the other keeps what it had.
TEST_F(Events, CharactersShareFlowsUntilOneChangesThem) {
    cCharaData d;
    cFlow f = WaitFlow(0);
    f.m_vCmd.insert(f.m_vCmd.begin(), Loop(2, 1));
    d.m_vFlow.push_back(f);
    d.m_vFlow.Seal();   // as a read leaves it
    cChara* a = AddChara(d);
    cChara* b = AddChara(d);
    // The loop was expanded in the characters' list, not in the record.
    EXPECT_EQ(d.m_vFlow.Get()[0].m_vCmd.size(), 2u);
    EXPECT_EQ(d.m_vFlow.Get()[0].m_vCmd[0].m_nKind, CMD_LOOP);
    ASSERT_EQ(a->m_Data.m_vFlow.Get()[0].m_vCmd.size(), 2u);
    EXPECT_EQ(a->m_Data.m_vFlow.Get()[0].m_vCmd[0].m_nKind, CMD_WAIT);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_NE(a->m_Data.m_vFlow.Body(), d.m_vFlow.Body());
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun.Body(), b->m_vecFlowRun[0].m_vecCmdRun.Body());
    EXPECT_EQ(scene.m_SharedFlows.DerivedCount(), 1u);

    // A's change goes into a copy of that flow its run holds; the list stays
    // shared.
    cFlow* pOwn = a->OwnFlow(0);
    ASSERT_NE(pOwn, nullptr);
    pOwn->m_vCmd[0].m_nTime = 99;
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_EQ(a->m_vecFlowRun[0].m_lpFlow, pOwn);
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun[1].m_lpCmd, &pOwn->m_vCmd[1]);
    EXPECT_NE(a->m_vecFlowRun[0].m_vecCmdRun.Body(), b->m_vecFlowRun[0].m_vecCmdRun.Body());
    EXPECT_NE(b->m_Data.m_vFlow.Get()[0].m_vCmd[0].m_nTime, 99);
    EXPECT_EQ(b->m_vecFlowRun[0].m_lpFlow, &b->m_Data.m_vFlow.Get()[0]);
    EXPECT_EQ(b->m_vecFlowRun[0].m_vecCmdRun[1].m_lpCmd, &b->m_Data.m_vFlow.Get()[0].m_vCmd[1]);

    // Adding flows before index 0 keeps every run on its own flow: the new
    // one in the list, the changed one its copy.
    cChkVector<cFlow> extra;
    extra.push_back(WaitFlow(5));
    a->InsertFlows(&extra, 1, 0);
    ASSERT_EQ(a->m_vecFlowRun.size(), 2u);
    EXPECT_EQ(a->m_vecFlowRun[0].m_lpFlow, &a->m_Data.m_vFlow.Get()[0]);
    EXPECT_EQ(a->m_vecFlowRun[1].m_lpFlow, pOwn);
    EXPECT_EQ(a->m_vecFlowRun[1].m_lpFlow->m_vCmd[0].m_nTime, 99);
    EXPECT_EQ(a->m_vecFlowRun[1].m_vecCmdRun[1].m_lpCmd, &pOwn->m_vCmd[1]);
    EXPECT_EQ(a->m_Data.m_vFlow.Get()[0].m_nTrigger, 5);
    EXPECT_EQ(b->m_Data.m_vFlow.size(), 1u);
    EXPECT_EQ(a->RemoveFlowsById(0), 0);
    EXPECT_TRUE(a->m_vecFlowRun.empty());
    EXPECT_EQ(b->m_Data.m_vFlow.size(), 1u);
    EXPECT_EQ(b->m_vecFlowRun.size(), 1u);
}

}  // namespace

namespace {

TEST_F(Events, QueuedAnimationGoesWithItsFlow) {
    MakeHeldAnimation();
    cCharaData d;
    d.m_vFlow.push_back(AnimatedWaitFlow(7));
    cChara* c = AddChara(d);
    ASSERT_EQ(c->m_vecFlowRun[0].m_vecAnimSched.size(), 1u);
    const ANIMSCHED& e = c->m_vecFlowRun[0].m_vecAnimSched[0];
    EXPECT_EQ(e.nFrame, 0);
    EXPECT_EQ(e.nSkip, 6);        // the lead of 6 frames comes before the command's start
    EXPECT_EQ(e.nCmdFrames, 30);
    EXPECT_EQ(e.bHold, 1);

    const int nBase = c->UpdateAnimation(1);
    c->FireEvent(7);
    c->StartScheduledAnims();
    ASSERT_EQ(c->m_lstAnimeQueue.size(), 1u);
    int nCell = c->UpdateAnimation(0);
    EXPECT_TRUE(nCell == 7 || nCell == 8) << nCell;
    c->PauseFlowAnims(c->m_vecFlowRun[0].m_nSerial);
    EXPECT_EQ(c->UpdateAnimation(1), nBase);   // a paused entry is not shown
    c->ResumeFlowAnims(c->m_vecFlowRun[0].m_nSerial);
    c->RemoveFlow(0);
    EXPECT_TRUE(c->m_lstAnimeQueue.empty());
    EXPECT_TRUE(c->m_vecFlowRun.empty());
    EXPECT_TRUE(c->m_Data.m_vFlow.empty());
}

}  // namespace

namespace {

// A flow stopped for ever keeps its running flag and its step counter but is
// no longer running: its schedule entry at that step is not queued again on
// every step. The flow stops itself for ever (the flow operation, op 5, on
// its own flow, continuing: the step ends on it and the counter stays 0),
// then waits 0.1 s (6 steps) before a command that plays a 0.1 s animation:
// the animation's entry starts at step 6 - 6 = 0, unskipped, for 6 frames.
TEST_F(Events, AFlowStoppedForEverQueuesNoMoreAnimations) {
    db.m_vAnime.assign(2, OneCellAnime(7, 1));

    cCharaData d;
    cFlow flow;
    flow.m_nTrigger = 7;
    cEdCmd stop = FlowOpCmd(5);
    stop.m_bContinue = 1;
    flow.m_vCmd.push_back(stop);
    cEdCmd wait = Cmd('W');
    wait.m_nTime = 1;
    flow.m_vCmd.push_back(wait);
    wait.m_nTime = 10;
    wait.m_nAnime = 1;
    flow.m_vCmd.push_back(wait);
    d.m_vFlow.push_back(flow);
    cChara* c = AddChara(d);
    ASSERT_EQ(c->m_vecFlowRun[0].m_vecAnimSched.size(), 1u);
    ASSERT_EQ(c->m_vecFlowRun[0].m_vecAnimSched[0].nFrame, 0);
    ASSERT_EQ(c->m_vecFlowRun[0].m_vecAnimSched[0].nSkip, 0);

    c->FireEvent(7);
    size_t nMost = 0;
    for (int i = 0; i < 30; i++) {
        c->RunFlows(0);
        nMost = std::max(nMost, c->m_lstAnimeQueue.size());
        c->UpdateAnimation(0);
    }
    const cFlowRun& run = c->m_vecFlowRun[0];
    EXPECT_EQ(run.m_bStop, 1);
    EXPECT_EQ(run.m_bRun, 1);     // left as it was
    EXPECT_EQ(run.m_nFrame, 0);
    // The first step queued the entry; the stop erased it with the flow's
    // others; nothing came after.
    EXPECT_EQ(nMost, 0u);
    EXPECT_TRUE(c->m_lstAnimeQueue.empty());
}

// The hit events of a character touched or shot: damaged (1) and knocked
// back (2) on the one hit, naming the attacker, or, for an attacker that
// notifies its parent, the parent, which then hears dealt damage (18) and
// dealt knock-back (19) in its flows of the notify id only; a shot names its
// owner, which hears 18 and 19 in the flows of the shot's id when the shot
// credits it. Each event's flow takes the other object as a target of its
// own slot, so the slot shows whom the event named. Power and impact each
// decide their own pair.
TEST_F(Events, HitEventsNameTheAttackerOrWhomItNotifies) {
    cCharaData d;
    auto Flow = [&](int nTrigger, int nId, int nSlot) {
        cFlow f = WaitFlow(nTrigger);
        f.m_nId = static_cast<uint8_t>(nId);
        f.m_bSetTarget = 1;
        f.m_nTargetSlot = static_cast<uint8_t>(nSlot);
        d.m_vFlow.push_back(f);
    };
    Flow(1, 0, 0);   // run 0: damaged
    Flow(2, 0, 1);   // run 1: knocked back
    Flow(18, 7, 2);  // run 2: dealt damage, id 7
    Flow(18, 8, 2);  // run 3: dealt damage, id 8
    Flow(19, 7, 3);  // run 4: dealt knock-back, id 7
    enum { BODY, SHOT };
    struct CASE {
        const char* pszName;
        int nBy;
        int nPower, nImpact;
        bool bParent, bNotify;
        const char* pszVictim;   // per run 0, 1: the object named (A attacker, P parent, O owner) or '-'
        const char* pszNotified; // per run 0..4 of the parent or owner: '1' started, '-' not
    } const aCase[] = {
        {"body, no parent", BODY, 5, 0, false, false, "A-", "-----"},
        {"body, knock-back only", BODY, 0, 3, false, false, "-A", "-----"},
        {"body, parent notified", BODY, 5, 3, true, true, "PP", "--1-1"},
        {"body, parent not notified", BODY, 5, 3, true, false, "AA", "-----"},
        {"shot, crediting", SHOT, 5, 0, false, true, "O-", "--1--"},
        {"shot, knock-back crediting", SHOT, 0, 2, false, true, "-O", "----1"},
        {"shot, not crediting", SHOT, 5, 2, false, false, "OO", "-----"},
    };
    for (const CASE& k : aCase) {
        cChara* v = AddChara(d);
        cChara* a = AddChara(d);
        cChara* p = AddChara(d);
        if (k.nBy == BODY) {
            a->m_Data.m_nPower = k.nPower;
            a->m_Data.m_nImpact = k.nImpact;
            if (k.bParent) a->m_lpParent = cObjRef(p);
            a->m_bNotifyParent = k.bNotify ? 1 : 0;
            a->m_nNotifyFlowId = 7;
            v->FireBodyHitEvents(a);
        } else {
            cShot s;
            s.m_Shot.m_nPower = k.nPower;
            s.m_Shot.m_nImpact = k.nImpact;
            s.m_lpAttacker = cObjRef(p);   // the owner
            s.m_bCreditAttacker = k.bNotify ? 1 : 0;
            s.m_nCreditParam = 7;
            v->FireShotHitEvents(&s);
        }
        auto Named = [&](char ch) -> const cObj* { return ch == 'A' ? a : ch == '-' ? nullptr : p; };
        for (int r = 0; r < 2; r++) {
            const char ch = k.pszVictim[r];
            EXPECT_EQ(v->m_vecFlowRun[r].m_bRun != 0, ch != '-') << k.pszName << " run " << r;
            EXPECT_EQ(v->m_vecTarget[r].Get(), Named(ch)) << k.pszName << " run " << r;
        }
        for (int r = 2; r < 5; r++) EXPECT_FALSE(v->m_vecFlowRun[r].m_bRun) << k.pszName << " run " << r;
        for (int r = 0; r < 5; r++) {
            EXPECT_EQ(p->m_vecFlowRun[r].m_bRun != 0, k.pszNotified[r] == '1') << k.pszName << " run " << r;
            EXPECT_FALSE(a->m_vecFlowRun[r].m_bRun) << k.pszName << " run " << r;
        }
        // The notified one names the character that was hit.
        if (k.pszNotified[2] == '1') {
            EXPECT_EQ(p->m_vecTarget[2].Get(), v) << k.pszName;
        }
        if (k.pszNotified[4] == '1') {
            EXPECT_EQ(p->m_vecTarget[3].Get(), v) << k.pszName;
        }
    }
}

}  // namespace

namespace {

// Another character deletes a flow of a character whose walk is under way:
// the flow is only marked, but its queued animation goes at once, as with a
// removal at once (were the walk to end early, the character dying in it,
// the animation of a flow it no longer has would show).
TEST_F(Events, AFlowDeletedInItsOwnersWalkTakesItsAnimationAtOnce) {
    MakeHeldAnimation();
    cCharaData d;
    cFlow flow = AnimatedWaitFlow(7);
    flow.m_nId = 5;
    d.m_vFlow.push_back(flow);
    cChara* pOwner = AddChara(d);

    // The actor's flow deletes (op 4) the flows of id 5 of its target 1.
    cCharaData da;
    cFlow del;
    del.m_nTrigger = 7;
    del.m_vCmd.push_back(FlowOpCmd(4, 2, 5, 1));
    da.m_vFlow.push_back(del);
    cChara* pActor = AddChara(da);
    pActor->m_vecTarget[0] = cObjRef(pOwner);

    const int nBase = pOwner->UpdateAnimation(1);
    pOwner->FireEvent(7);
    pOwner->StartScheduledAnims();
    ASSERT_EQ(pOwner->m_lstAnimeQueue.size(), 1u);
    {
        cRunWalkScope walk(pOwner);
        pActor->FireEvent(7);
        pActor->RunFlows(0);
        ASSERT_EQ(pOwner->m_vecFlowRun.size(), 1u);   // marked, not yet gone
        EXPECT_EQ(pOwner->m_bRemovePending, 1);
        EXPECT_TRUE(pOwner->m_lstAnimeQueue.empty());
        EXPECT_EQ(pOwner->UpdateAnimation(1), nBase);
    }
    pOwner->RunFlows(0);
    EXPECT_TRUE(pOwner->m_vecFlowRun.empty());
}

}  // namespace
