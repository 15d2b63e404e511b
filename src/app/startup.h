#pragma once

#include <QStringList>

class App;

// Runs once before the event loop: file types, the application object with its menu bar, the
// application's menu handlers.
void Startup(App &app);

// Queues the Open event and then one OpenDocument per file, in order, for when the loop runs.
void queueLaunchEvents(App &app, const QStringList &files);
