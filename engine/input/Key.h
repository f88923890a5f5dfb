// Key: the keyboard keys of the input-action package's Keyboard device, with their control
// names (used in binding paths, "<Keyboard>/space") and display names.
#pragma once

#include <string>
#include <vector>

namespace QuarnEngine {

// One row per key: enumerator, control name, display name. 0 (None) is "no key".
#define QUARN_INPUT_KEYS(X)                                                                  \
  X(Space, "space", "Space") X(Enter, "enter", "Enter") X(Tab, "tab", "Tab")                 \
  X(Backquote, "backquote", "`") X(Quote, "quote", "'") X(Semicolon, "semicolon", ";")       \
  X(Comma, "comma", ",") X(Period, "period", ".") X(Slash, "slash", "/")                     \
  X(Backslash, "backslash", "\\") X(LeftBracket, "leftBracket", "[")                        \
  X(RightBracket, "rightBracket", "]") X(Minus, "minus", "-") X(Equals, "equals", "=")       \
  X(A, "a", "A") X(B, "b", "B") X(C, "c", "C") X(D, "d", "D") X(E, "e", "E") X(F, "f", "F")  \
  X(G, "g", "G") X(H, "h", "H") X(I, "i", "I") X(J, "j", "J") X(K, "k", "K") X(L, "l", "L")  \
  X(M, "m", "M") X(N, "n", "N") X(O, "o", "O") X(P, "p", "P") X(Q, "q", "Q") X(R, "r", "R")  \
  X(S, "s", "S") X(T, "t", "T") X(U, "u", "U") X(V, "v", "V") X(W, "w", "W") X(X, "x", "X")  \
  X(Y, "y", "Y") X(Z, "z", "Z")                                                              \
  X(Digit1, "1", "1") X(Digit2, "2", "2") X(Digit3, "3", "3") X(Digit4, "4", "4")            \
  X(Digit5, "5", "5") X(Digit6, "6", "6") X(Digit7, "7", "7") X(Digit8, "8", "8")            \
  X(Digit9, "9", "9") X(Digit0, "0", "0")                                                    \
  X(LeftShift, "leftShift", "Left Shift") X(RightShift, "rightShift", "Right Shift")         \
  X(LeftAlt, "leftAlt", "Left Alt") X(RightAlt, "rightAlt", "Right Alt")                     \
  X(LeftCtrl, "leftCtrl", "Left Control") X(RightCtrl, "rightCtrl", "Right Control")         \
  X(LeftMeta, "leftMeta", "Left System") X(RightMeta, "rightMeta", "Right System")           \
  X(ContextMenu, "contextMenu", "Context Menu") X(Escape, "escape", "Escape")                \
  X(LeftArrow, "leftArrow", "Left Arrow") X(RightArrow, "rightArrow", "Right Arrow")         \
  X(UpArrow, "upArrow", "Up Arrow") X(DownArrow, "downArrow", "Down Arrow")                  \
  X(Backspace, "backspace", "Backspace") X(PageDown, "pageDown", "Page Down")                \
  X(PageUp, "pageUp", "Page Up") X(Home, "home", "Home") X(End, "end", "End")                \
  X(Insert, "insert", "Insert") X(Delete, "delete", "Delete") X(CapsLock, "capsLock", "Caps Lock") \
  X(NumLock, "numLock", "Num Lock") X(PrintScreen, "printScreen", "Print Screen")            \
  X(ScrollLock, "scrollLock", "Scroll Lock") X(Pause, "pause", "Pause")                      \
  X(NumpadEnter, "numpadEnter", "Numpad Enter") X(NumpadDivide, "numpadDivide", "Numpad /")  \
  X(NumpadMultiply, "numpadMultiply", "Numpad *") X(NumpadPlus, "numpadPlus", "Numpad +")    \
  X(NumpadMinus, "numpadMinus", "Numpad -") X(NumpadPeriod, "numpadPeriod", "Numpad .")      \
  X(NumpadEquals, "numpadEquals", "Numpad =") X(Numpad0, "numpad0", "Numpad 0")              \
  X(Numpad1, "numpad1", "Numpad 1") X(Numpad2, "numpad2", "Numpad 2")                        \
  X(Numpad3, "numpad3", "Numpad 3") X(Numpad4, "numpad4", "Numpad 4")                        \
  X(Numpad5, "numpad5", "Numpad 5") X(Numpad6, "numpad6", "Numpad 6")                        \
  X(Numpad7, "numpad7", "Numpad 7") X(Numpad8, "numpad8", "Numpad 8")                        \
  X(Numpad9, "numpad9", "Numpad 9")                                                          \
  X(F1, "f1", "F1") X(F2, "f2", "F2") X(F3, "f3", "F3") X(F4, "f4", "F4") X(F5, "f5", "F5")  \
  X(F6, "f6", "F6") X(F7, "f7", "F7") X(F8, "f8", "F8") X(F9, "f9", "F9") X(F10, "f10", "F10") \
  X(F11, "f11", "F11") X(F12, "f12", "F12")

// Values count up from 1 in the table's order; None is 0.
enum class Key : int {
  None = 0,
#define QUARN_KEY_ENUM(name, control, display) name,
  QUARN_INPUT_KEYS(QUARN_KEY_ENUM)
#undef QUARN_KEY_ENUM
};

// "Space", "A", "Digit1" (the enumerator's name); "None" for 0; the number for other values.
std::string ToString(Key key);
// Control name within the keyboard ("space", "leftArrow"); empty for None and unknown values.
const std::string& KeyControlName(Key key);
const std::string& KeyDisplayName(Key key);
// Every key except None, in ascending value.
const std::vector<Key>& AllKeys();

}  // namespace QuarnEngine
