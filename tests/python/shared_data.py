"""The test data the suite reads from the folder beside the checkout (../shared/data): the
parsing cases of the public JSONTestSuite, which a clone does not carry."""

import pathlib

JSON_CORPUS = pathlib.Path(__file__).resolve().parents[3] / "shared" / "data" / "JSONTestSuite" / "test_parsing"
JSON_CASES = 318
