# Sourced by the shell tests. A test that cannot run here reports itself as skipped with status 77
# (CTest's SKIP_RETURN_CODE); under CI=true, which installs everything the window and terminal tests
# need, such a skip is a failure, so a run where Xvfb never started cannot pass.
skip() {
  echo "SKIP: $*"
  exit 77
}

skip_unless_ci() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (CI has what this test needs, so it may not skip)"
    exit 1
  fi
  skip "$@"
}
