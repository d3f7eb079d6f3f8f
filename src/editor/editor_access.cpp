// The dispatch points: every device call of the editor passes one first.
#include "editor/editor.h"

namespace morv::editor {

void Editor::dispatchPoint() {
    if (closeWanted_) {
        offerCloseAsF10();
    }
    machine_.keyTrap().dispatchPendingKeys();
}

devices::Screen& Editor::screen() {
    dispatchPoint();
    return machine_.screen();
}

devices::Keyboard& Editor::keyboard() {
    dispatchPoint();
    return machine_.keyboard();
}

devices::KeyTrap& Editor::keyTrap() {
    dispatchPoint();
    return machine_.keyTrap();
}

devices::MouseGateway& Editor::mouse() {
    dispatchPoint();
    return state_.mouseGateway;
}

EditorState& Editor::dispatchAndChange() {
    dispatchPoint();
    return state_;
}

}  // namespace morv::editor
