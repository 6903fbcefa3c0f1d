#pragma once

class PassSet;

// Turns the lock on or off. Without a lock file it shows a fresh PassSet
// and returns it; with one it asks for the current password and removes
// the file only when that password is right (nullptr then).
PassSet *togglePasswordLock();
