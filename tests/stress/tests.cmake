# The threads of a busy session together, and host calls from a host thread
# while the message thread is blocked; also built under ThreadSanitizer by
# scripts/sanitize.
orvane_add_test(stress_tests stress/ConcurrencyStressTest.cpp stress/HostCallsTest.cpp)
