#pragma once

class QApplication;

// The program's start-up and shutdown.

// Sets the look every window shares: the two fixed-width Korean font names
// the forms use are drawn with Nanum Gothic Coding, and the application font
// is Nanum Gothic.
void SetUpFonts(QApplication &app);

// Records the OS type and opens the main database connection with the
// in-house account of site.ini; true when a user can be signed in.
bool AppInit();

// Releases the application-wide objects; runs on every orderly exit.
void DestroyApp();

// The whole run after the command line was read: single-instance check,
// initialisation, sign-in and the estimate list window. The process's exit
// code.
int Main(QApplication &app);
