"""Studies at scale through the module: a value that fails, grids of two
settings, seeds and their summary, bounded results, and the cluster."""
import warnings

import pytest

import agvsim


def test_a_study_goes_on_past_a_value_that_fails_and_warns_of_it():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        rs = agvsim.study(path=1, fn=1.0, setting="delay", values=[800, 0], schemes="P", threads=4)
    assert [r.value for r in rs] == [800.0, 0.0]
    failed = [w for w in caught if "could not be computed" in str(w.message)]
    assert len(failed) == 1, [str(w.message) for w in caught]
    assert "delay=800 ms" in str(failed[0].message) and "overflow" in str(failed[0].message)
    assert rs[0].row(2, "P")["outcome"] == "overflow"
    assert all(row["outcome"] == "reached" for row in rs[1].table)
    # the value that did not fail is the one a study of it alone gives
    alone = agvsim.study(path=1, fn=1.0, setting="delay", values=[0], schemes="P", threads=4)[0]
    assert rs[1].table == alone.table
    # one value that fails stays a failure
    with pytest.raises(ValueError):
        agvsim.run(path=1, fn=1.0, delay=800, schemes="P")
