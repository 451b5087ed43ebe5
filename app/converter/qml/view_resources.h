#pragma once
// The product's own views ("qrc:/qml/…") live in a static library, whose
// resources reach the program only when something asks for them.

namespace ViewModel {

// Makes the views available; safe to call more than once.
void loadViewResources();

}  // namespace ViewModel
