#pragma once
// The makers' shared utilities: a second single-instance base with its own
// registrations, and the component that keeps its object across scene loads.
#include "game/services/singleton_component.hpp"

namespace Marrowick::Utils {

struct UtilsSingletonFamily;

template <class T>
class SingletonMB : public SingletonComponent<T, UtilsSingletonFamily> {};

class KeepAcrossScenes : public rt::Component {
  protected:
    void Start() override { world().DontDestroyOnLoad(gameObject()); }
};

}  // namespace Marrowick::Utils
