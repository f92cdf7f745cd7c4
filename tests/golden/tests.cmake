orvane_add_test(golden_tests
  golden/GoldenReference.cpp
  golden/GoldenTest.cpp)
