#pragma once

class QWidget;

// The window the tool's message boxes and input dialogs open over: the active window, else the
// tool's main window. Null when there is none (the box then opens on its own). Window's thread
// only.
QWidget* dialogParent();
