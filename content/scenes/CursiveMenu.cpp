#include "content/scenes/CursiveMenu.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"

#include <nlohmann/json.hpp>

double CursiveMenu::columnLeftX(int posIndex, int numMods, unsigned modsPerPage) {
    const double W = Scaler::stageW;
    const double c = W / modsPerPage;
    return MathsUtils::round(W / 2 - numMods * c / 2 + posIndex * c);
}

double CursiveMenu::centerXForMod(const Module* module) {
    const double W = Scaler::stageW;
    auto act = module ? module->activity() : nullptr;
    if (!act || act->modsPerMenuPage == 0) return MathsUtils::round(W / 2);
    const int p = act->menuPageIndexForModule(*module);
    const int q = act->menuPagePosIndexForModule(*module);
    const int n = int(act->getModulesForMenuPageIndex(p).size());
    if (p < 0 || q < 0 || n == 0) return MathsUtils::round(W / 2);
    const double c = W / act->modsPerMenuPage;
    return MathsUtils::round(columnLeftX(q, n, act->modsPerMenuPage) + c / 2);
}

double CursiveMenu::txtYForMod(const Module* module) {
    const double H = Scaler::stageH;
    auto act = module ? module->activity() : nullptr;
    if (!act) return H;
    const double f = Scaler::defaultCoordSpaceFactor;
    double base = 2 * H / 3;
    if (act->actType == Activity::ACT_TYPE_COMBO) base -= COMBO_TXT_LIFT * f;
    base -= UI_TXT_LIFT * Scaler::uiCoordSpaceFactor;
    auto y = recordArtY(*module, "-txt-");
    if (!y) return H;
    return MathsUtils::round(base + (*y - TXT_ALIGN_ART_Y) * f);
}

double CursiveMenu::comboSymbolYForMod(const Module* module) {
    const double H = Scaler::stageH;
    if (!module || !module->activity()) return H;
    auto y = recordArtY(*module, "-pic-");
    if (!y) return H;
    return MathsUtils::round(H / 3 + (*y - SYMBOL_ALIGN_ART_Y) * Scaler::defaultCoordSpaceFactor);
}

double CursiveMenu::picY() {
    return MathsUtils::round(Scaler::stageH / 3);
}

std::optional<double> CursiveMenu::recordArtY(const Module& module, const char* infix) {
    auto table = DispoHelper::textureInfoTable();
    auto act = module.activity();
    if (!table || !table->is_object() || !act) return std::nullopt;
    auto it = table->find(act->txPrefix + infix + module.key);
    if (it == table->end() || !it->is_object()) return std::nullopt;
    auto y = it->find("y");
    if (y == it->end() || !y->is_number()) return std::nullopt;
    return y->get<double>();
}
