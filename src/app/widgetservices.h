#pragma once

#include "app/messages.h"
#include "app/serverwait.h"

#include <functional>

// The window toolkit behind the message boxes and the waiting notice. The
// foundation of the application (messages, server waits) links Qt Core only,
// so that the connection and the estimate core stand below every window; the
// widget part installs the real boxes and the notice once. Until then, and in
// programs without it, a box is answered with its default (a hook still sees
// it) and a wait runs the call where it is.

using MessagePresenter = std::function<MsgAnswer(const MsgRequest &)>;
void SetMessagePresenter(MessagePresenter presenter);

using ServerWaitRunner = std::function<ServerWaitResult(const std::function<void()> &, const ServerWaitCancel &)>;
void SetServerWaitRunner(ServerWaitRunner runner);

// WaitForServer with the notice: the call on a worker thread, the notice
// after a moment, its cancel (serverwaitnotice.cpp).
ServerWaitResult WaitWithNotice(const std::function<void()> &work, const ServerWaitCancel &cancel);

// Installs the message boxes and the waiting notice of Qt Widgets (library
// orvin_app). Every program with windows gets them when it links the
// application services; calling it again changes nothing.
void InstallWidgetServices();
