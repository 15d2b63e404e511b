#pragma once

#include <QString>
#include <memory>

namespace Platform {

class MovieEngine;
class SoftwareRenderer;

// The movie named at launch, read while the windows that will show it are built.
//
// libmpv needs a while to read a file, set its decoder and sound up and decode the first picture,
// and Qt about as long to make and show the movie window; one after the other they made most of
// a launch. Started here, libmpv does its part on its own threads meanwhile. Nothing of it can be
// seen or heard: the core is paused and its picture goes nowhere until the movie window opens the
// same file and Movie::open takes the core over (and the window's surface its renderer). The
// window and any message come in the order they always did. An open of any other file lets it go,
// as does the application object as it goes.
//
// Only where the software back-end is known at once (a display without direct rendering, or
// none): its renderer, which libmpv must have before it reads the file, can then be made with the
// core. Elsewhere nothing starts early and the open is the ordinary one.
//
// UI thread only.
namespace EarlyOpen {

// Starts reading path when it names a non-empty regular file and the back-end allows. An early
// open not taken yet is let go first.
void start(const QString &path);

// The core reading path, taken out of the early open, when one was started for that very file
// (the same name, and the file unchanged since); nullptr otherwise. Its load may have finished
// already, well or not.
std::shared_ptr<MovieEngine> take(const QString &path);

// The renderer made for engine's core before it read the file, when engine is the one take gave.
std::unique_ptr<SoftwareRenderer> takeRenderer(const MovieEngine &engine);

// Lets whatever is left of the early open go: the core shuts down on a thread of its own.
void discard();

// The core reading early and not taken yet, for a look (tests); nullptr when there is none.
std::shared_ptr<const MovieEngine> waiting();

} // namespace EarlyOpen

} // namespace Platform
