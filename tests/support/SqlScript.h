#pragma once

#include <QString>

class TestDirectory;

// Runs a fixture script on a test directory: statements ended by ";" at the
// end of a line, lines starting with "--" are comments.
void runSqlScript(const TestDirectory &directory, const QString &scriptPath);
