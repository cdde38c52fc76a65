#pragma once

// 刷卡记录: opens the punch list as the one MDI child of its kind, or brings
// the open one to the front.
void ShowGatherRecList();
