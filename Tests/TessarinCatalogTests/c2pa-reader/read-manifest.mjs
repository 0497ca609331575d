// Prints what an independent C2PA reader finds in a sealed JPEG, as one JSON line: the active
// manifest's label, title and assertions, and the validation status codes.
import * as fs from 'node:fs/promises';
import { JPEG } from '@trustnxt/c2pa-ts/asset';
import { SuperBox } from '@trustnxt/c2pa-ts/jumbf';
import { ManifestStore, ValidationResult } from '@trustnxt/c2pa-ts/manifest';

const bytes = await fs.readFile(process.argv[2]);
const found = {};
if (!JPEG.canRead(bytes)) {
    found.error = 'not a JPEG';
} else {
    const asset = new JPEG(bytes);
    const jumbf = asset.getManifestJUMBF();
    if (!jumbf) {
        found.error = 'no manifest';
    } else {
        let result;
        try {
            const store = ManifestStore.read(SuperBox.fromBuffer(jumbf));
            const manifest = store.getActiveManifest();
            found.label = manifest.label;
            found.title = manifest.claim?.title;
            found.assertions = manifest.assertions?.assertions.map((assertion) => assertion.label);
            result = await store.validate(asset);
        } catch (error) {
            result = ValidationResult.fromError(error);
        }
        found.codes = result.statusEntries.map((entry) => entry.code);
        found.valid = result.isValid;
    }
}
console.log(JSON.stringify(found));
