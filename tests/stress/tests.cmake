# The threads of a busy session together; also built under ThreadSanitizer
# by scripts/sanitize.
orvane_add_test(stress_tests stress/ConcurrencyStressTest.cpp)
