#pragma once

class QWidget;

// 记录颜色设定: edits the eight colour styles modally; true when 确定 saved
// them (the program-wide colours are then reloaded).
bool ShowRecColorSetup(QWidget *parent = nullptr);
