#pragma once

class QApplication;

// The program's start-up and shutdown.

// Sets the look every window shares: the two fixed-width Korean font names
// the forms use are drawn with Nanum Gothic Coding, and the application font
// is Nanum Gothic.
void SetUpFonts(QApplication &app);

// What the program opens after the sign-in: the estimate list, or the
// mail-credit administration (--admin).
enum class StartMode { Estimates, Admin };

// Records the OS type and opens the main database connection with the
// in-house account of site.ini (the administrators' account [AdminDB] for the
// administration); true when a user can be signed in.
bool AppInit(StartMode mode = StartMode::Estimates);

// Releases the application-wide objects; runs on every orderly exit.
void DestroyApp();

// The whole run after the command line was read: single-instance check,
// initialisation, sign-in and the estimate list window, or for the
// administration its list window (the signed-in member must be a mail
// administrator). Each mode has its own single-instance lock, so the two run
// side by side. The process's exit code.
int Main(QApplication &app, StartMode mode = StartMode::Estimates);
