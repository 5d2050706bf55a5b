// The maker library core: product catalogue and firmware lists.
