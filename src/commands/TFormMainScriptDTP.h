#pragma once
// The DTP hand-over commands of the main window (T3 "Edit Block", "Gen XML",
// "Gen Book"; Window "Express"), in the command frame.
namespace vrk {

class TFormMainBaseVRK;

// Hands the current "Block" node to the DTP program, waits with events
// running ("*Doing* Edit Block"; Break stops the wait) and reads it back.
int T_EditBlock_(TFormMainBaseVRK& form);
// The parameter file and TMP.xml of Edit Block, nothing started.
int T_GenXML_(TFormMainBaseVRK& form);
// The book description of the current "BOOK" node, nothing started.
int T_GenBook_(TFormMainBaseVRK& form);
int UIShowExpress_(TFormMainBaseVRK& form);

}  // namespace vrk
