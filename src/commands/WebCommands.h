#pragma once
// The commands of the web window: the node or the selection shown there,
// the window itself, and the developer menu's content view.
namespace vrk {

class TFormMainScript;

// "->Web Browser" of the node menu: a URL node's address, a node's content
// (picture, page) or else its memo as a page, in the web window. 0, -9
// without a current node, -1 when the window cannot be made.
int UIMemoNode2WB(TFormMainScript& form);
// "->Web Browser" of the selection menu: the selected text as a page,
// captioned "Selected: " and the text. 0, -1.
int UISEL2WB(TFormMainScript& form);
// "Web Browser" of the window menu. 0, -1.
int UIShowFormWB(TFormMainScript& form);
// "ContentView" of the developer menu. 0, -1.
int T_ContentView(TFormMainScript& form);

}  // namespace vrk
