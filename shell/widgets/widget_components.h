// Registers the interface widgets of the logic module by name, so object templates can carry
// them, and opens the foundation's long-press door (Utils.OnPress) onto the compiled BtnPress.
// Called once from the logic module's entry; calling again is harmless.
//
// Fields (JSON names as the members):
//   Floating: x, y, z, gap, time         FadeShow: path          Shrink: perUpdateAlpha
//   PunchScale: speed                    Rolling: perAngle, x, y, z
//   CodeMark: none                       ProgressBar: none       CountPage: none
//   InfinityScrollView: prefab (a reference path), infinityType (the field type: "type" names the
//     component), verticalType, horizontalType,
//     locationType (member names), overrideX, overrideY, extraContentLength, itemGap,
//     totalNumberItem
#pragma once

void RegisterWidgetComponents();
// Utils.OnPress gets or adds the node's BtnPress and starts it with the action and the gap.
void InstallLongPressDoor();
