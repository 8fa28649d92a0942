#pragma once

// Registers the embedded CJK font (":/fonts/songti.ttf") with the application and lets it stand
// in for "SimSun", the font the window's texts ask for, which Linux desktops do not have.
void registerEmbeddedFont();
