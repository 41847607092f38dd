#pragma once
// The file-transfer dialog's own bitmaps, drawn here pixel by pixel: 177,
// the closed and the open folder (16 x 16 each), and 178, the tree's check
// boxes (13 x 13 each: none, empty, partly ticked, ticked). White is meant to
// be transparent.
#include "platform/draw/drawcontext.h"

constexpr int IDB_FOLDERS = 177;
constexpr int IDB_CHECKS = 178;

// The bitmap of that id; empty for any other id.
platform::CBitmap ReadFileBitmap(int id);
