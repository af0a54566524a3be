#!/usr/bin/env bash
# Qt's test macros (QVERIFY, QCOMPARE, QTRY_*...) report to Qt's own test log, which GoogleTest
# never reads: in a GoogleTest body a failing one returns from the test and the test passes.
# Names every use in the test sources; waits go through QTest::qWaitFor under ASSERT_TRUE instead.
set -euo pipefail
if grep -rnE --include='*.cpp' --include='*.h' '\b(QVERIFY|QVERIFY2|QCOMPARE|QFAIL|QTRY_[A-Z0-9_]+)\b' "$1"; then
  echo "Qt test macros fail silently under GoogleTest; use ASSERT_*/EXPECT_* instead." >&2
  exit 1
fi
