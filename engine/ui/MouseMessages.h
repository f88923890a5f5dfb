// MouseMessages: the engine's pointer messages over colliders (OnMouseEnter/Over/Exit/Down/
// Drag/Up/UpAsButton), found by a ray from the cameras through the mouse position (internal).
#pragma once

namespace QuarnEngine::UIInternal {

// Once per frame in the input phase: each enabled camera (highest depth first) whose viewport
// holds the mouse casts a ray through it against the 3D colliders of the layers it sees (its
// culling and event masks, "Ignore Raycast" excluded), then against the 2D colliders; the first
// object hit receives the messages, on every enabled MonoBehaviour of it, for button 0:
//   press:   OnMouseDown (the object is remembered)
//   held:    OnMouseDrag on the remembered object, every frame
//   release: OnMouseUpAsButton when still over the remembered object, then OnMouseUp
//   hover:   OnMouseExit on the previous object and OnMouseEnter + OnMouseOver on a new one,
//            OnMouseOver every frame while it stays
void ProcessMouseMessages();
void ResetMouseMessages();

}  // namespace QuarnEngine::UIInternal
