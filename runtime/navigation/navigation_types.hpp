/*
 * Declares the one call that registers the navigation component types.
 */
#pragma once

namespace rt {

class TypeRegistry;

void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace rt
