#pragma once
#include "game/services/singleton_component.hpp"

struct GlobalSingletonFamily;

// The single-instance base the game's services derive from.
template <class T>
class SingletonMB : public SingletonComponent<T, GlobalSingletonFamily> {};
