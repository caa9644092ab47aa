#include "core/ABTestManager.h"

#include "core/ScopedABSwitchOverride.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace kr {

ABTestManager* ABTestManager::Instance() {
    if (ABTestManager* live = m_Instance.get()) {
        return live;
    }
    if (!loadingMainScene) {
        if (Engine* engine = Engine::current()) {
            engine->loadScene("Preload");
            loadingMainScene = true;
        }
    }
    return nullptr;
}

void ABTestManager::onCreate() {
    loadingMainScene = false;
    if (m_Instance.get() == nullptr) {
        m_Instance = Ref<ABTestManager>(this);
    } else {
        // The copy that comes with a reload of "Preload": the first manager stays in charge, but the
        // reload still has to end in a race.
        object().destroy();
    }
    object().setSurvivesLoads();
    engine().loadScene(RaceSceneName());
}

void ABTestManager::CheckPlayerCohort() {
    engine().loadScene(RaceSceneName());
}

const std::string& ABTestManager::RaceSceneName() const {
    return ABNoStartScreen() ? ABNoStartScreenSceneName : mainSceneName;
}

void ABTestManager::ResetProcessWideState() {
    loadingMainScene = false;
    m_Instance.reset();
}

const ABSwitchValues& ABTestManager::values() const {
    const ABSwitchValues* forTests = ScopedABSwitchOverride::active();
    return forTests != nullptr ? *forTests : m_Switches;
}

} // namespace kr
