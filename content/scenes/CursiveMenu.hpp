#pragma once
#include <optional>

class Module;

// The module menu of every activity. Its slot geometry is static, so that the activity scenes
// can fly their finished drawing, word or letter to a module's place on its page before any
// page exists: it depends only on the module, the stage, the scale factors and the layout
// records of the global pool.
class CursiveMenu {
public:
    // Art-board y at which a text image sits on its base line, and a combination symbol.
    static constexpr double TXT_ALIGN_ART_Y = 520;
    static constexpr double SYMBOL_ALIGN_ART_Y = 208;
    // How much higher the text base line of a combination page lies (art points).
    static constexpr double COMBO_TXT_LIFT = 64.5;
    // How much higher every text base line lies (art points of the UI class).
    static constexpr double UI_TXT_LIFT = 40;

    // Stage x of the centre of the module's column; the stage centre for a module that no
    // page holds.
    static double centerXForMod(const Module* module);
    static double centerXForMod(const Module& module) { return centerXForMod(&module); }
    // Left edge of column `posIndex` of a page of `numMods` columns (the press areas' x).
    static double columnLeftX(int posIndex, int numMods, unsigned modsPerPage);
    // Stage y of the module's letter or word image, or of its drawing; the stage height when
    // its text image has no layout record.
    static double txtYForMod(const Module* module);
    static double txtYForMod(const Module& module) { return txtYForMod(&module); }
    // Stage y of a combination module's symbol; the stage height when its picture has no
    // layout record.
    static double comboSymbolYForMod(const Module* module);
    static double comboSymbolYForMod(const Module& module) { return comboSymbolYForMod(&module); }
    // Stage y of every module's picture.
    static double picY();

private:
    // The record's art-board y, when the global pool's layout table has one for the name.
    static std::optional<double> recordArtY(const Module& module, const char* infix);
};
