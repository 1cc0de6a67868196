#pragma once

// Sets what every suite runs in, before anything reads it: Qt's offscreen platform unless the run
// names another, and a session bus address that leads nowhere, so that no test reaches the
// keyring of a developer's desktop. (ctest's environment property keeps only its first variable
// when the cases are discovered, so the suites set these themselves.)
void useTestEnvironment();
