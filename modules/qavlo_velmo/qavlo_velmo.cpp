// Upload handler and choosers.
