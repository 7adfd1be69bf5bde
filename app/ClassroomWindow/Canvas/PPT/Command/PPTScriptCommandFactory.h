#pragma once

namespace Lyn {

class PPTScriptCommand;
class PPTWebEngineView;

// Makes the deck's script commands. With a deck player of version 1 or later a move is always a direct
// jump; the first players only step reliably, so a move of exactly one step becomes a single step there.
// The commands are children of the view; the caller marks and runs them.
class PPTScriptCommandFactory {
public:
    enum CommandType {
        GotoCommand = 0,  // to a given position
        NextCommand = 1,  // one step on
        PrevCommand = 2,  // one step back
    };

    explicit PPTScriptCommandFactory(PPTWebEngineView* view);

    void setVersion(int version) { m_version = version; }
    int version() const { return m_version; }

    PPTScriptCommand* createGotoCommand(int slide, int step);
    PPTScriptCommand* createGotoCommandV1(int slide, int step);
    PPTScriptCommand* createCommand(CommandType type, int slide, int step);

private:
    PPTScriptCommand* forTarget(int slide, int step);

    int m_version = 0;
    PPTWebEngineView* m_view;
};

}  // namespace Lyn
