#pragma once
namespace rt {

class TypeRegistry;

// Registers the animation folder's component types: "Animator", "SpringBone".
// StateHook is a base class; each hook type registers under its own name.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace rt
